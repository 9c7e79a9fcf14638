/*
 * Draws the active cameras in their sorted order, onto the screen or into a smaller target that is
 * then stretched over it. For each camera the visible meshes become an Item, which carries the
 * sort keys, and an Instance, which carries the GPU data; the items are sorted, the instances
 * uploaded in the same order, and runs of matching items go out as one instanced call.
 * SetupFrameValues fixes the camera's uniforms and shader features and must come before DrawItems,
 * which gets its programs from BindProgram. Init must succeed before Render is called. The frame
 * counter ages the cached links, poses, views and shadows.
 */
#include "app/backends/WorldRenderer.h"

#include "app/backends/GlProgram.h"
#include "app/backends/WorldShaders.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sky.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <fmt/format.h>
#include <unordered_map>

namespace trayek {
namespace {

using namespace world_shaders;

// The surface pattern a material asks for by its shader name.
Pattern PatternOf(const Material* m) {
    // rfind with position 0 is a starts-with test, and the 5 skipped below is the length of
    // "City/". A missing material, another prefix or an unknown kind gives the plain surface.
    if (!m || m->shader.rfind("City/", 0) != 0) return kPlain;
    const std::string_view kind = std::string_view(m->shader).substr(5);
    if (kind == "Facade") return kFacade;
    if (kind == "Asphalt") return kAsphalt;
    if (kind == "Paving") return kPaving;
    if (kind == "Grass") return kGrass;
    return kPlain;
}

// The costs each quality level pays: lamps lit per pixel and per vertex (an object's nearest
// first), the sun's shadow map and how far the picture may be scaled down to keep its pace.
struct Costs {
    int pixelLamps;
    int vertexLamps;
    int shadowMap;
    float lowestScale;
    bool groundPatterns;  // asphalt, paving and grass patterns (walls keep their windows)
};

Costs CostsOfLevel() {
    // The setting is clamped, so 2 and anything above it select the last row. A shadowMap of 0
    // means no shadows; DrawShadows tests for it. Lamp counts must stay in the steps FeatureBits
    // can encode: 0, 2 or 4 per pixel and 0 or 2 per vertex.
    switch (std::clamp(QualitySettings::pixelLightCount(), 0, 2)) {
        case 0:
            return {0, 2, 0, 0.5f, false};
        case 1:
            return {2, 2, 0, 0.6f, true};
        default:
            // Shadows only where the level asks for all of them: a software rasteriser pays for
            // the sun's view of the street every frame.
            return {4, 0, QualitySettings::shadows() == ShadowQuality::All ? 1024 : 0, 0.7f, true};
    }
}

// Where a camera draws: its rect in pixels of a target of `size`.
glm::ivec4 CameraPixels(const Camera& camera, glm::ivec2 size) {
    // Each value is clamped to the target and the extent is cut to what is left beyond the origin.
    // A rect of (0.7, 0.7, 0.5, 0.25) on 1000 x 800 pixels gives x = 700, y = 560, a width cut
    // from 0.5 to 0.3, so 300, and a height of 200.
    glm::vec4 r = camera.rect;
    int x = int(std::lround(std::clamp(r.x, 0.0f, 1.0f) * float(size.x)));
    int y = int(std::lround(std::clamp(r.y, 0.0f, 1.0f) * float(size.y)));
    int w = int(std::lround(std::clamp(r.z, 0.0f, 1.0f - std::clamp(r.x, 0.0f, 1.0f)) * float(size.x)));
    int h = int(std::lround(std::clamp(r.w, 0.0f, 1.0f - std::clamp(r.y, 0.0f, 1.0f)) * float(size.y)));
    return {x, y, w, h};
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

WorldRenderer::~WorldRenderer() {
    // Without loaded GL functions nothing was created. With them, the context must still be
    // current. The renderbuffer names are passed unchecked because GL ignores 0.
    if (!gl::DeleteProgram) return;
    for (GLuint p : {skyProgram_, shadowProgram_})
        if (p) gl::DeleteProgram(p);
    for (auto& [key, p] : programs_)
        if (p.id) gl::DeleteProgram(p.id);
    if (instanceBuffer_) gl::DeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
    if (scaledFbo_) gl::DeleteFramebuffers(1, &scaledFbo_);
    GLuint buffers[] = {scaledColor_, scaledDepth_};
    gl::DeleteRenderbuffers(2, buffers);
    for (GLuint f : {shadowFbo_, stillFbo_})
        if (f) gl::DeleteFramebuffers(1, &f);
    for (CachedView& c : cachedViews_) {
        if (c.fbo) gl::DeleteFramebuffers(1, &c.fbo);
        GLuint buffers[] = {c.color, c.depth};
        gl::DeleteRenderbuffers(2, buffers);
    }
    for (GLuint t : {shadowMap_, stillMap_})
        if (t) gl::DeleteTextures(1, &t);
}

// A variant's key: its pattern, then the features of the camera's draw, whether it samples a
// texture (most of the city draws with its colour alone) and whether it stands on the ground (in
// the rain only the ground mirrors the lights).
constexpr uint32_t kPatternBits = 3;
constexpr uint32_t kLampBits = 7u << kPatternBits;
constexpr uint32_t kWetBit = 16u << kPatternBits;
constexpr uint32_t kStanding = 1u << 30;
constexpr uint32_t kTextured = 1u << 31;
// Packs a camera's features above the 3 pattern bits: halved pixel lamps in two bits, then one bit
// each for vertex lamps, shadows and wetness, then two bits of fog. With (2, 2, true, true, 3)
// that is 1 + 4 + 8 + 16 + 96 = 125, shifted by 3 to 1000. BuildVariant decodes the same layout,
// and kLampBits and kWetBit mask parts of it, so all of them must change together.
uint32_t FeatureBits(int pixelLamps, int vertexLamps, bool shadows, bool wet, int fog) {
    return (uint32_t(pixelLamps / 2) | (vertexLamps > 0 ? 4u : 0u) | (shadows ? 8u : 0u) | (wet ? 16u : 0u) |
            (uint32_t(fog) << 5))
           << kPatternBits;
}

// Turns the key back into preprocessor defines placed in front of the shared shader source, so a
// feature that is off costs nothing at run time. WET has three values: 0 when dry, 1 for wet
// ground and 2 for wet things standing on it. The #version line has to stay first in the text. On
// failure p.id is 0 and p must not be used for drawing.
bool WorldRenderer::BuildVariant(uint32_t key, Program& p, std::string& error) {
    const uint32_t features = (key & ~(kTextured | kStanding)) >> kPatternBits;
    const std::string defines = fmt::format(
        "#version 330 core\n#define PATTERN {}\n#define PIXEL_LAMPS {}\n#define VERTEX_LAMPS {}\n#define "
        "SHADOWS {}\n"
        "#define WET {}\n#define FOG {}\n#define TEXTURED {}\n",
        key & ((1u << kPatternBits) - 1), (features & 3u) * 2, (features >> 2) & 1u ? 2 : 0,
        (features >> 3) & 1u, (features >> 4) & 1u ? (key & kStanding ? 2 : 1) : 0, (features >> 5) & 3u,
        key & kTextured ? 1 : 0);
    const std::string vs = defines + kLampCommon + kVertexMain, fs = defines + kLampCommon + kFragmentMain;
    p.id = gl::BuildProgram("world", vs.c_str(), fs.c_str(), error);
    if (!p.id) return false;
    // A uniform that a variant does not use has location -1, and GL silently ignores writes to it.
    // That lets BindProgram set the same list of uniforms on every variant.
    auto at = [&](const char* n) { return gl::GetUniformLocation(p.id, n); };
    p.viewProj = at("uViewProj");
    p.texture = at("uTexture");
    p.sunDir = at("uSunDir");
    p.sunColor = at("uSunColor");
    p.ambient = at("uAmbient");
    p.cameraPos = at("uCameraPos");
    p.fogParams = at("uFogParams");
    p.fogColor = at("uFogColor");
    p.lightPos = at("uLightPos");
    p.lightColor = at("uLightColor");
    p.lightDir = at("uLightDir");
    p.wet = at("uWet");
    p.night = at("uNight");
    p.shadowMap = at("uShadowMap");
    p.shadowMatrix = at("uShadowMatrix");
    p.shadowBias = at("uShadowBias");
    p.shadowStrength = at("uShadowStrength");
    return true;
}

// Finds the variant for these traits and the camera's features_, building it on first use, and
// leaves it bound with its uniforms current. Null means the variant could not be built: the
// failure is logged once and remembered, so the build is not tried again each frame, and DrawItems
// skips what needed it.
WorldRenderer::Program* WorldRenderer::BindProgram(int pattern, bool lit, bool textured, bool flat) {
    // An object no lamp reaches has a variant without the lamp terms.
    const uint32_t key = uint32_t(pattern) | (lit ? features_ : features_ & ~kLampBits) |
                         (textured ? kTextured : 0u) | (!flat && (features_ & kWetBit) ? kStanding : 0u);
    Program& p = programs_[key];
    if (p.failed) return nullptr;
    if (!p.id) {
        std::string error;
        if (!BuildVariant(key, p, error)) {
            Log::Error("The world shader variant {} cannot be built; what it draws is left out: {}", key,
                       error);
            p.failed = true;
            return nullptr;
        }
    }
    gl::UseProgram(p.id);
    // Uniforms stay with their program, so they are written once per program and stamp.
    // SetupFrameValues raises stamp_ for each camera it prepares; changing values_ without raising
    // it would leave programs already used with the old values.
    if (p.stamp == stamp_) return &p;
    p.stamp = stamp_;
    const FrameValues& v = values_;
    gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    gl::Uniform1i(p.texture, 0);
    gl::Uniform1i(p.shadowMap, 1);
    gl::Uniform3fv(p.sunDir, 1, glm::value_ptr(v.sunDir));
    gl::Uniform3fv(p.sunColor, 1, glm::value_ptr(v.sunColor));
    gl::Uniform3fv(p.ambient, 1, glm::value_ptr(v.ambient));
    gl::Uniform3fv(p.cameraPos, 1, glm::value_ptr(v.eye));
    gl::Uniform3fv(p.fogParams, 1, glm::value_ptr(v.fogParams));
    gl::Uniform3fv(p.fogColor, 1, glm::value_ptr(v.fogColor));
    gl::Uniform1f(p.wet, v.wet);
    gl::Uniform1f(p.night, v.night);
    // One more than the collected lamps, because slot 0 holds the dark lamp.
    const GLsizei lamps = GLsizei(lamps_.size()) + 1;
    gl::Uniform4fv(p.lightPos, lamps, v.lampPos);
    gl::Uniform4fv(p.lightColor, lamps, v.lampColor);
    gl::Uniform4fv(p.lightDir, lamps, v.lampDir);
    gl::UniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    gl::Uniform1f(p.shadowBias, shadowBias_);
    gl::Uniform1f(p.shadowStrength, v.shadowStrength);
    return &p;
}

bool WorldRenderer::Init(std::string& error) {
    // The plainest and the fullest variant of each pattern, so a shader the driver refuses shows
    // at start-up; the rest are built as the world needs them.
    for (int pattern = kPlain; pattern <= kGrass; ++pattern) {
        const uint32_t full = uint32_t(pattern) | FeatureBits(2, 2, true, true, 3);
        for (uint32_t key :
             {uint32_t(pattern) | FeatureBits(0, 0, false, false, 0), full | kTextured, full | kStanding}) {
            Program p;
            if (!BuildVariant(key, p, error)) return false;
            programs_[key] = p;
        }
    }
    skyProgram_ = gl::BuildProgram("sky", kSkyVertex, kSkyFragment, error);
    if (!skyProgram_) return false;
    shadowProgram_ = gl::BuildProgram("shadow", kShadowVertex, kShadowFragment, error);
    if (!shadowProgram_) return false;
    sky_.invViewProj = gl::GetUniformLocation(skyProgram_, "uInvViewProj");
    sky_.top = gl::GetUniformLocation(skyProgram_, "uTop");
    sky_.horizon = gl::GetUniformLocation(skyProgram_, "uHorizon");
    sky_.ground = gl::GetUniformLocation(skyProgram_, "uGround");
    shadowViewProj_ = gl::GetUniformLocation(shadowProgram_, "uLightViewProj");
    gl::GenBuffers(1, &instanceBuffer_);
    // The sky triangle reads no attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    gl::GenVertexArrays(1, &skyVao_);
    lamps_.reserve(kMaxLamps);
    return effects_.Init(error);
}

void WorldRenderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

float WorldRenderer::LowestRenderScale() { return CostsOfLevel().lowestScale; }

// Render passes the full screen size, not the scaled one, and draws into a corner of this target.
// A change of scale therefore needs no new storage; only a change of screen size does.
bool WorldRenderer::EnsureScaledTarget(glm::ivec2 size) {
    if (scaledFbo_ && scaledSize_ == size) return true;
    if (!scaledFbo_) {
        gl::GenFramebuffers(1, &scaledFbo_);
        GLuint buffers[2];
        gl::GenRenderbuffers(2, buffers);
        scaledColor_ = buffers[0];
        scaledDepth_ = buffers[1];
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, scaledColor_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    gl::BindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("The scaled drawing surface of {} x {} cannot be made; drawing at full size", size.x,
                   size.y);
        return false;
    }
    scaledSize_ = size;
    return true;
}

void WorldRenderer::Render(glm::ivec2 size) {
    ++frame_;
    stats_ = {};
    shadowsDrawn_ = false;
    // Drawn smaller, the world goes to its own target and is stretched onto the screen after.
    glm::ivec2 drawn = size;
    GLuint target = 0;
    if (renderScale_ < 0.999f && size.x > 0 && size.y > 0 && EnsureScaledTarget(size)) {
        // A scale of 0.6 turns 1280 x 720 into 768 x 432. The lower bound of 1 keeps a tiny window
        // from rounding to an empty picture.
        drawn = glm::max(glm::ivec2(glm::round(glm::vec2(size) * renderScale_)), glm::ivec2(1));
        target = scaledFbo_;
        stats_.scale = renderScale_;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, drawn.x, drawn.y);
    gl::Disable(GL_SCISSOR_TEST);
    RenderWorld* world = RenderWorld::Find();
    bool drew = false;
    if (world) {
        for (Camera* camera : world->SortedCameras()) {
            if (!camera || camera->targetTexture || !camera->isActiveAndEnabled()) continue;
            if (!drew) {
                // Whatever no camera covers stays black.
                gl::ClearColor(0, 0, 0, 1);
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            const glm::ivec4 view = CameraPixels(*camera, drawn);
            // Only an orthographic view under a fifth of the drawn area is cached. On 1000 x 1000
            // pixels a view of 300 x 300 (90,000 of 200,000) qualifies and one of 500 x 500 does
            // not. When the cache cannot be set up, the view is drawn directly like the others.
            const bool small = float(view.z) * float(view.w) < 0.2f * float(drawn.x) * float(drawn.y);
            if (!(camera->orthographic && small && DrawCachedCamera(*world, *camera, view, target)))
                DrawCamera(*world, *camera, view, target);
            drew = true;
        }
    }
    if (!drew) {
        gl::ClearColor(0.05f, 0.05f, 0.06f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Cameras leave the scissor on, and it would clip the blit below to the last camera's rect.
    gl::Disable(GL_SCISSOR_TEST);
    if (target) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only the drawn corner is read and stretched over the whole screen; the linear filter
        // smooths the enlargement.
        gl::BlitFramebuffer(0, 0, drawn.x, drawn.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl::Viewport(0, 0, size.x, size.y);
    // Entries in use are refreshed as they are drawn, so an age over 600 frames means the renderer
    // or body has not been drawn for that long. Dropping one that returns later is harmless:
    // DrawMatrix fills it in again.
    if (frame_ % 600 == 0) {
        meshes_.Evict(frame_, 600);
        // Drop links of renderers that are gone.
        for (auto it = links_.begin(); it != links_.end();)
            it = frame_ - it->second.checked > 600 ? links_.erase(it) : std::next(it);
        for (auto it = corrections_.begin(); it != corrections_.end();)
            it = frame_ - it->second.frame > 600 ? corrections_.erase(it) : std::next(it);
    }
}

// Moves a renderer from its body's last physics pose to the pose interpolated for this frame, so
// motion looks smooth between fixed steps. The correction is the interpolated matrix times the
// inverse of the current one. If the body stands at x = 10 and its interpolated pose is at 9.8, a
// part at x = 11 is drawn at 10.8. Static objects, and those without a body or with a kinematic
// one, keep their own placement.
glm::mat4 WorldRenderer::DrawMatrix(Renderer& r, const glm::mat4& world, float alpha) {
    if (r.gameObject().isStatic) return world;
    BodyLink& link = links_[&r];
    // The body above a renderer changes only when it is re-parented: look again now and then,
    // and at once when the entry belonged to a renderer that is gone.
    if (link.self.Get() != &r || frame_ - link.checked >= 30) {
        link.self = Ref<Renderer>(&r);
        link.body = Ref<Rigidbody>(r.gameObject().GetComponentInParent<Rigidbody>());
        link.checked = frame_;
    }
    Rigidbody* body = link.body.Get();
    if (!body || body->isKinematic) return world;
    BodyCorrection& c = corrections_[body];
    // The first renderer of a body computes the correction and the body's other parts reuse it for
    // the rest of the frame, so they all shift together.
    if (c.frame != frame_) {
        c.frame = frame_;
        glm::vec3 p;
        glm::quat q;
        body->InterpolatedPose(alpha, p, q);
        Transform& t = body->transform();
        glm::mat4 drawn = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) *
                          glm::scale(glm::mat4(1.0f), t.lossyScale());
        c.correction = drawn * t.worldToLocalMatrix();
    }
    return c.correction * world;
}

// The lamps nearest the camera light the scene (each object its own nearest few of them); the
// rest are left to their emission.
void WorldRenderer::CollectLamps(RenderWorld& world, const glm::vec3& eye) {
    lamps_.clear();
    for (Light* l : world.lights()) {
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        // Lamps are ranked by the gap between the eye and the edge of their reach, so a wide lamp
        // can beat a nearer small one: 50 away with range 20 scores 30, while 35 away with range 2
        // scores 33. The value is negative when the eye is inside the reach.
        float d = glm::length(l->transform().position() - eye) - l->range;
        if (int(lamps_.size()) < kMaxLamps) {
            lamps_.push_back({l, d});
            continue;
        }
        // With the list full, a new lamp replaces the one with the largest gap, and only if it is
        // closer itself.
        size_t worst = 0;
        for (size_t i = 1; i < lamps_.size(); ++i)
            if (lamps_[i].distance > lamps_[worst].distance) worst = i;
        if (d < lamps_[worst].distance) lamps_[worst] = {l, d};
    }
    std::sort(lamps_.begin(), lamps_.end(),
              [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
}

// The first lamps (nearest the camera) whose reach touches the object's bounds, as slots of the
// shaders' lamp arrays.
bool WorldRenderer::ChooseLamps(const Bounds& bounds, float* lamps) const {
    // Clamping the lamp's position to the box gives the nearest point of the box, and the distance
    // to it is compared with the range. A lamp at x = 10 with range 4 reaches a box that ends at x
    // = 7, since 9 < 16. Slot numbers are i + 1 because slot 0 is the dark lamp, which also fills
    // the unused places. The false result lets BindProgram choose a variant without lamps.
    int n = 0;
    const glm::vec3 lo = bounds.min(), hi = bounds.max();
    for (size_t i = 0; i < lamps_.size() && n < kLampsPerObject; ++i) {
        const Light& l = *lamps_[i].light;
        const glm::vec3 p = l.transform().position();
        const glm::vec3 d = p - glm::clamp(p, lo, hi);
        if (glm::dot(d, d) < l.range * l.range) lamps[n++] = float(i + 1);
    }
    const bool any = n > 0;
    for (; n < kLampsPerObject; ++n) lamps[n] = 0;
    return any;
}

void WorldRenderer::SetupFrameValues(const Camera& camera, RenderWorld& world, bool shadows) {
    // The new stamp makes BindProgram send these values again to each program it binds.
    // CollectLamps must already have run for this camera, as the lamp arrays below are filled from
    // lamps_.
    ++stamp_;
    FrameValues& v = values_;
    v.viewProj = camera.ViewProjectionMatrix();
    Light* sun = RenderSettings::sun.Get();
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    // This repeats the choice made in DrawShadows; the two must agree, or surfaces would be lit
    // from one light and shadowed from another.
    if (!sun) {
        for (Light* l : world.lights())
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }
    v.sunDir = glm::vec3(0, -1, 0);
    v.sunColor = glm::vec3(0.0f);
    if (sun) {
        v.sunDir = glm::normalize(sun->direction());
        v.sunColor = Rgb(sun->color) * sun->intensity;
    }
    v.ambient = Rgb(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    // A map seen straight from above (the minimap) is lit flat and evenly, day or night.
    if (camera.orthographic) v.ambient = glm::max(v.ambient, glm::vec3(0.75f));
    v.eye = camera.transform().position();

    // These numbers go straight into the variant key as FOG: 0 for none, 1 to 3 for the three
    // modes.
    int fog = 0;
    if (RenderSettings::fog && !camera.orthographic) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear:
                fog = 1;
                break;
            case FogMode::Exponential:
                fog = 2;
                break;
            case FogMode::ExponentialSquared:
                fog = 3;
                break;
        }
    }
    Sky* sky = Sky::Instance.Get();
    if (sky && !sky->isActiveAndEnabled()) sky = nullptr;
    v.wet = sky ? std::clamp(sky->wetness, 0.0f, 1.0f) : 0.0f;
    // Rooms light up as the day fades.
    v.night = sky ? std::clamp(1.0f - sky->Current().daylight * 1.6f, 0.0f, 1.0f) : 0.0f;
    v.fogParams = {RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                   RenderSettings::fogDensity};
    v.fogColor = Rgb(RenderSettings::fogColor);
    v.shadowStrength = shadows && sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f;

    // Slot 0 is the dark lamp far away that unused slots point at.
    const float none[4] = {0, -1e6f, 0, 1}, dark[4] = {0, 0, 0, 0}, down[4] = {0, -1, 0, -2};
    // It has no colour and a range of 1 a million units down, so a shader loop can evaluate an
    // unused slot without a branch and add nothing.
    std::memcpy(&v.lampPos[0], none, sizeof(none));
    std::memcpy(&v.lampColor[0], dark, sizeof(dark));
    std::memcpy(&v.lampDir[0], down, sizeof(down));
    for (size_t i = 0; i < lamps_.size(); ++i) {
        Light& l = *lamps_[i].light;
        glm::vec3 p = l.transform().position(), c = Rgb(l.color) * l.intensity,
                  d = glm::normalize(l.direction());
        const bool spot = l.type == LightType::Spot;
        // The cone is stored as the cosine of its half angle: 60 degrees give cos 30 = 0.866.
        // Other lamps get -2, which lies below any cosine, so no direction can fall outside their
        // cone.
        float cosHalf = spot ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f)) : -2.0f;
        // Four floats per slot, moved on by one slot for the dark lamp. The fourth float holds the
        // range, the spot flag and the cone in the three arrays.
        const size_t at = (i + 1) * 4;
        std::memcpy(&v.lampPos[at], &p, sizeof(p));
        v.lampPos[at + 3] = l.range;
        std::memcpy(&v.lampColor[at], &c, sizeof(c));
        v.lampColor[at + 3] = spot ? 1.0f : 0.0f;
        std::memcpy(&v.lampDir[at], &d, sizeof(d));
        v.lampDir[at + 3] = cosHalf;
    }
    const bool wet = v.wet > 0.001f && !camera.orthographic;
    const Costs costs = CostsOfLevel();
    // The map from above is lit by its even ambient alone.
    features_ = camera.orthographic ? FeatureBits(0, 0, false, false, 0)
                                    : FeatureBits(costs.pixelLamps, costs.vertexLamps, shadows, wet, fog);
}

void WorldRenderer::DrawSky(const Camera& camera) {
    gl::UseProgram(skyProgram_);
    glm::mat4 inv = glm::inverse(camera.ViewProjectionMatrix());
    gl::UniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glm::vec3 tint = Rgb(RenderSettings::skyboxTint) * 2.0f;  // 0.5 grey is the untinted sky
    glm::vec3 top = glm::vec3(0.30f, 0.50f, 0.82f) * tint, horizon = glm::vec3(0.72f, 0.80f, 0.90f) * tint;
    glm::vec3 ground = glm::vec3(0.35f, 0.36f, 0.36f) * tint;
    // Fog sets the horizon colour so that distant ground runs into the sky without a seam; an
    // active Sky below replaces it with its own horizon.
    if (RenderSettings::fog) horizon = Rgb(RenderSettings::fogColor);
    // The scene's sky, when it has one, paints the gradient of its hour and weather.
    if (Sky* sky = Sky::Instance.Get(); sky && sky->isActiveAndEnabled()) {
        Sky::Look look = sky->Current();
        top = look.top * tint;
        horizon = look.horizon * tint;
        ground = look.ground * tint;
    }
    gl::Uniform3f(sky_.top, top.x, top.y, top.z);
    gl::Uniform3f(sky_.horizon, horizon.x, horizon.y, horizon.z);
    gl::Uniform3f(sky_.ground, ground.x, ground.y, ground.z);
    // Behind everything opaque: only the pixels it left open are shaded.
    gl::Enable(GL_DEPTH_TEST);
    // Cleared depth is 1, the farthest value, so a sky lying at the far plane needs LEQUAL to pass
    // there; LESS would reject it.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    // Culling and blending stay off afterwards. DrawCamera turns blending on again for the
    // transparent items, and DrawItems sets culling for each of their runs.
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// Makes a pair of depth maps of equal size and format: one keeps the casters that stand still, the
// other is the frame's finished map. Being identical is what lets DrawShadows copy one into the
// other. The existing pair is kept while the size stays the same.
bool WorldRenderer::EnsureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return true;
    if (!shadowFbo_) {
        GLuint fbos[2], maps[2];
        gl::GenFramebuffers(2, fbos);
        gl::GenTextures(2, maps);
        shadowFbo_ = fbos[0];
        stillFbo_ = fbos[1];
        shadowMap_ = maps[0];
        stillMap_ = maps[1];
    }
    bool ok = true;
    for (auto [fbo, map] : {std::pair{shadowFbo_, shadowMap_}, std::pair{stillFbo_, stillMap_}}) {
        gl::BindTexture(GL_TEXTURE_2D, map);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Beyond the map's edge the sun shines: the border is the farthest depth.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float farthest[4] = {1, 1, 1, 1};
        gl::TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
        // A lookup now returns the result of comparing a reference depth with the map instead of
        // the depth itself; with linear filtering, neighbouring results can be blended into a
        // softer edge.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
        // These framebuffers have no colour attachment, so drawing to and reading from colour is
        // turned off.
        gl::DrawBuffer(GL_NONE);
        gl::ReadBuffer(GL_NONE);
        ok = ok && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // New storage has no contents, so the next DrawShadows must redraw the still casters.
    stillValid_ = false;
    if (!ok) {
        Log::Error("The sun's shadow map of {} x {} cannot be made; drawing without shadows", size, size);
        return false;
    }
    shadowSize_ = size;
    return true;
}

// The sun's view of what stands around the camera (flat ground casts nothing worth its cost),
// over a square that reaches the quality level's shadow distance ahead and beside the view.
bool WorldRenderer::DrawShadows(const Camera& camera, RenderWorld& world, size_t casters) {
    // Fills the shadow map and its matrix from the first `casters` items, whose instances must
    // already be in instanceBuffer_ in the same order. False means this camera gets no shadows:
    // the quality level or the sun does not ask for them, nothing can cast, or the map cannot be
    // made. On success it leaves the shadow framebuffer and viewport bound and the scissor off, so
    // DrawCamera has to bind its view again.
    const Costs costs = CostsOfLevel();
    if (!costs.shadowMap || casters == 0 || camera.orthographic) return false;
    Light* sun = RenderSettings::sun.Get();
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun) {
        for (Light* l : world.lights())
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }
    if (!sun || sun->shadows == LightShadows::None || sun->intensity <= 0.05f) return false;
    glm::vec3 toward = glm::normalize(sun->direction());
    if (toward.y > -0.05f) return false;  // a sun at or under the horizon
    if (!EnsureShadowMap(costs.shadowMap)) return false;

    const float reach = std::max(QualitySettings::shadowDistance(), 10.0f);
    // Flattening the view direction keeps the square around the street when the camera tilts. A
    // camera looking straight up or down has no level direction left, so a fixed one is used.
    glm::vec3 forward = camera.transform().forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 centre = camera.transform().position() + forward * (reach * 0.4f);

    // What stands still is drawn into a map of its own only when the square has to move (the view
    // went past its margin, the sun turned) or now and then for what came into view; each frame
    // copies it and adds what moves. The margin widens the square, so the view stays covered.
    const float margin = reach * 0.1f;
    // With a reach of 100 the centre lies 40 ahead, the margin is 10 and the half width 65 + 10 =
    // 75. Even after the view has drifted by the whole margin, the remaining 65 still cover 105
    // ahead along the view.
    const float half = reach * 0.65f + margin;
    // The matrix changes only on a redraw, so still and moving casters in the combined map always
    // share one projection. The dot product falls below 0.99996 once the sun has turned by about
    // half a degree.
    const bool redraw = !stillValid_ || glm::distance(centre, stillCentre_) > margin ||
                        glm::dot(toward, stillSun_) < 0.99996f || frame_ - stillFrame_ >= kStillShadowFrames;
    // lookAt needs an up vector that is not parallel to the view direction, so a sun almost
    // overhead uses z instead of y.
    const glm::vec3 up = std::fabs(toward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), toward, up);
    if (redraw) {
        // The square moves in whole texels, so edges do not crawl as the camera moves.
        const float texel = 2.0f * half / float(costs.shadowMap);
        glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
        // With a half width of 75 and a map of 1024 a texel is 150 / 1024, about 0.146 units;
        // rounding the centre down to whole texels makes a fixed edge fall on the same texel
        // pattern after each move.
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        // The light's view looks along -z, so the centre lies at distance -c.z. The depth range
        // reaches 250 units to either side of it, which takes in tall casters between the sun and
        // the square.
        const glm::mat4 proj =
            glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - 250.0f, -c.z + 250.0f);
        lightViewProj_ = proj * view;
        lightSquare_ = glm::vec3(c.x, c.y, half);
        const glm::mat4 toTexture =
            glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        // Clip coordinates run from -1 to 1 and texture coordinates from 0 to 1, hence the halving
        // and the shift by 0.5.
        shadowMatrix_ = toTexture * lightViewProj_;
        shadowBias_ = texel * 1.5f;
        stillCentre_ = centre;
        stillSun_ = toward;
        stillFrame_ = frame_;
        stillValid_ = true;
    }

    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, costs.shadowMap, costs.shadowMap);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    // The offset pushes the stored depth slightly away from the sun, so a lit surface does not
    // shadow itself through rounding.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.0f);
    gl::UseProgram(shadowProgram_);
    gl::UniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    // Only what stands over the square casts: runs of the same mesh inside it, one call each.
    auto inside = [&](const Item& item) {
        // A caster counts when its bounding sphere reaches into the square. Depth is not tested,
        // so something high above the street still casts.
        const glm::vec3 p = glm::vec3(view * glm::vec4(item.centre, 1.0f));
        return std::fabs(p.x - lightSquare_.x) < lightSquare_.z + item.radius &&
               std::fabs(p.y - lightSquare_.y) < lightSquare_.z + item.radius;
    };
    int drawn = 0;
    // Walks the caster prefix and draws either the still or the moving ones. Material and texture
    // play no part in depth, so a run needs only the same mesh, and it may span several of the
    // groups OrderOpaque made. A run must be unbroken, because its instances are read as one
    // stretch of the buffer starting at i.
    auto cast = [&](bool still) {
        for (size_t i = 0; i < casters;) {
            if (items_[i].still != still || !items_[i].casts || !inside(items_[i])) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < casters && items_[j].mesh == items_[i].mesh && items_[j].still == still &&
                   items_[j].casts && inside(items_[j]))
                ++j;
            gl::BindVertexArray(items_[i].mesh->vao);
            GlMeshCache::PointInstances(instanceBuffer_, i);
            gl::DrawElementsInstanced(GL_TRIANGLES, items_[i].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                      GLsizei(j - i));
            ++stats_.drawCalls;
            drawn += int(j - i);
            i = j;
        }
    };
    // The still map is cleared only here; between redraws its depths are reused as they are.
    if (redraw) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        cast(true);
    }
    // A copy of the same size and format: the driver copies the memory.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    gl::BlitFramebuffer(0, 0, costs.shadowMap, costs.shadowMap, 0, 0, costs.shadowMap, costs.shadowMap,
                        GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // The copy has already replaced last frame's depths, so the moving casters are added to it
    // without a clear.
    cast(false);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindVertexArray(0);
    stats_.shadowCasters += drawn;
    return true;
}

// Opaque batches near the camera first, so the far ones lose their hidden pixels to the depth
// test before they are shaded; what is wide and flat goes last, under everything standing on it.
void WorldRenderer::OrderOpaque(size_t end) {
    // The first sort brings items that can share a call together, nearest first within each batch.
    // The second orders whole batches by their first, and so nearest, item. With mesh A at depths
    // 5 and 40 and mesh B at 10, the result is A5, A40, B10: A40 stays with its batch although B10
    // is nearer, which saves a call.
    std::sort(items_.begin(), items_.begin() + ptrdiff_t(end), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.flat != b.flat) return !a.flat;
        if (a.pattern != b.pattern) return a.pattern < b.pattern;
        if (a.lit != b.lit) return a.lit < b.lit;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.depth < b.depth;
    });
    // The fields compared here must be the keys of the sort above, apart from depth; otherwise
    // batches would be split or mixed.
    groups_.clear();
    for (size_t i = 0; i < end;) {
        size_t j = i + 1;
        while (j < end && items_[j].mesh == items_[i].mesh && items_[j].texture == items_[i].texture &&
               items_[j].queue == items_[i].queue && items_[j].flat == items_[i].flat &&
               items_[j].pattern == items_[i].pattern && items_[j].lit == items_[i].lit)
            ++j;
        groups_.push_back({i, j});
        i = j;
    }
    // Flat batches stay behind the others of their queue, as DrawCamera counts its shadow casters
    // up to the first flat item.
    std::stable_sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
        const Item &x = items_[a.begin], &y = items_[b.begin];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.flat != y.flat) return !x.flat;
        return x.depth < y.depth;
    });
    orderedItems_.clear();
    for (const Group& g : groups_)
        orderedItems_.insert(orderedItems_.end(), items_.begin() + ptrdiff_t(g.begin),
                             items_.begin() + ptrdiff_t(g.end));
    std::copy(orderedItems_.begin(), orderedItems_.end(), items_.begin());
}

// A small view from above (the minimap) changes little from frame to frame: it is drawn into a
// picture of its own every few frames and copied onto the screen in between.
bool WorldRenderer::DrawCachedCamera(RenderWorld& world, Camera& camera, glm::ivec4 view, GLuint target) {
    // Each camera has a slot with its own framebuffer. False tells Render to draw the camera
    // directly instead. On success the picture is in `target`, which is bound again, and the
    // scissor is off.
    CachedView* cache = nullptr;
    for (CachedView& c : cachedViews_)
        if (c.camera.Get() == &camera) cache = &c;
    if (!cache) {
        // A slot whose camera is gone is taken over with its framebuffer before a new one is
        // added. A `drawn` of 0 marks a picture that has to be drawn before it may be copied.
        for (CachedView& c : cachedViews_)
            if (!c.camera.Get()) cache = &c;
        if (!cache) cache = &cachedViews_.emplace_back();
        cache->camera = Ref<Camera>(&camera);
        cache->drawn = 0;
    }
    const glm::ivec2 size(view.z, view.w);
    if (cache->size != size) {
        if (!cache->fbo) {
            gl::GenFramebuffers(1, &cache->fbo);
            GLuint buffers[2];
            gl::GenRenderbuffers(2, buffers);
            cache->color = buffers[0];
            cache->depth = buffers[1];
        }
        gl::BindRenderbuffer(GL_RENDERBUFFER, cache->color);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        gl::BindRenderbuffer(GL_RENDERBUFFER, cache->depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, cache->fbo);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, cache->color);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, cache->depth);
        const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        if (!ok) {
            // Emptying the reference releases the slot, so a later attempt can take it over.
            cache->camera = Ref<Camera>();
            return false;
        }
        cache->size = size;
        cache->drawn = 0;
    }
    // A frame that only copies the picture still counts the camera, which DrawCamera does itself
    // when it runs.
    if (cache->drawn == 0 || frame_ - cache->drawn >= kCachedViewFrames) {
        DrawCamera(world, camera, {0, 0, size.x, size.y}, cache->fbo);
        cache->drawn = frame_;
    } else {
        ++stats_.cameras;
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, cache->fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Source and destination have the same size, so NEAREST copies pixel for pixel. The cached
    // picture starts at 0, 0, while the view has its place on the screen.
    gl::BlitFramebuffer(0, 0, size.x, size.y, view.x, view.y, view.x + size.x, view.y + size.y,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    return true;
}

void WorldRenderer::DrawCamera(RenderWorld& world, Camera& camera, glm::ivec4 view, GLuint target) {
    ++stats_.cameras;
    const int x = view.x, y = view.y, w = view.z, h = view.w;
    if (w <= 0 || h <= 0) return;
    // Kept as a lambda because the shadow pass replaces the framebuffer, viewport and scissor
    // halfway through. The scissor is needed as well as the viewport, since glClear ignores the
    // viewport and would wipe the other cameras' pictures.
    auto bindView = [&] {
        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        gl::Viewport(x, y, w, h);
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(x, y, w, h);
    };
    bindView();
    // glClear skips the depth buffer while depth writes are masked off.
    gl::DepthMask(GL_TRUE);
    const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            gl::Clear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the meshes leave open
            break;
        case CameraClearFlags::SolidColor: {
            Color c = camera.backgroundColor;
            gl::ClearColor(c.r, c.g, c.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // What the camera sees, one instance each.
    instances_.clear();
    // From here on items_ and instances_ describe this camera alone. CollectLamps has to run
    // before the visit below, where each object picks its lamps from lamps_.
    items_.clear();
    float alpha = Time::fixedInterpolation();
    glm::vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    CollectLamps(world, eye);
    const bool groundPatterns = CostsOfLevel().groundPatterns;
    world.ForEachVisibleMesh(camera, [&](trayek::Renderer& renderer, const Mesh& mesh,
                                         const glm::mat4& placement) {
        const GlMeshCache::Entry* entry = meshes_.Get(mesh, frame_);
        // Leaving before either list grows keeps the index stored in item.instance correct.
        if (!entry) return;
        const Material* m =
            renderer.sharedMaterials.empty() ? nullptr : renderer.sharedMaterials.front().get();
        Instance in;
        glm::mat4 model = DrawMatrix(renderer, placement, alpha);
        std::memcpy(in.model, glm::value_ptr(model), sizeof(in.model));
        // Magenta makes a renderer without a material easy to spot.
        Color c = m ? m->color : Color(1, 0, 1);
        // Shafts and flares are tinted through "_TintColor", whose alpha may run past 1.
        if (m && m->HasProperty("_TintColor")) {
            Color t = m->GetColor("_TintColor");
            c = Color(c.r * t.r, c.g * t.g, c.b * t.b, std::clamp(c.a * t.a, 0.0f, 1.0f));
        }
        Color e = m ? m->emissionColor : Color::black;
        glm::vec2 off = m ? m->mainTextureOffset : glm::vec2(0.0f),
                  scale = m ? m->mainTextureScale : glm::vec2(1.0f);
        const Pattern pattern = PatternOf(m);
        // On the lowest level only facades keep their pattern. The same value has to go into both
        // the instance and the item, since the item selects the shader variant.
        const bool plainGround = !groundPatterns && pattern != kFacade;
        float inst[12] = {c.r,   c.g,   c.b,     c.a,    e.r, e.g, e.b, float(plainGround ? kPlain : pattern),
                          off.x, off.y, scale.x, scale.y};
        std::memcpy(in.color, inst, sizeof(inst));
        const Bounds bounds = renderer.bounds();
        const bool lit = ChooseLamps(bounds, in.lamps);
        Item item;
        item.mesh = entry;
        item.texture = textures_.Get(m ? m->mainTexture.get() : nullptr);
        item.textured = item.texture != textures_.White();
        item.queue = m ? m->RenderQueue() : Material::kOpaqueQueue;
        item.transparent = m && m->IsTransparent();
        item.additive = item.transparent && m->shader.find("Additive") != std::string::npos;
        item.pattern = plainGround ? kPlain : pattern;
        item.lit = lit;
        item.still = renderer.gameObject().isStatic;
        item.casts = renderer.shadowCastingMode != ShadowCastingMode::Off;
        item.seen = renderer.shadowCastingMode != ShadowCastingMode::ShadowsOnly;
        // This tests the material's own pattern, so ground still counts as flat when its pattern
        // is switched off. Anything under 1 unit high and over 30 wide counts too. Flat items are
        // drawn after the other opaque ones of their queue, cast no shadow and use the wet ground
        // variant in the rain.
        item.flat = pattern == kAsphalt || pattern == kPaving || pattern == kGrass ||
                    (bounds.size.y < 1.0f && std::max(bounds.size.x, bounds.size.z) > 30.0f);
        // Depth is measured along the view direction from the object's origin, after
        // interpolation; it is negative for an origin behind the eye.
        item.depth = glm::dot(glm::vec3(model[3]) - eye, forward);
        item.centre = bounds.center;
        item.radius = glm::length(bounds.size) * 0.5f;
        // The items are sorted later but the instances are not, so each item remembers where its
        // instance was written.
        item.instance = uint32_t(instances_.size());
        instances_.push_back(in);
        items_.push_back(item);
    });
    stats_.objects += int(items_.size());
    // With nothing visible the sky and the effects are still drawn; both set the GL state they
    // need themselves.
    if (items_.empty()) {
        if (sky) DrawSky(camera);
        DrawEffects(world, camera);
        return;
    }

    // Opaque first, then transparent by queue and far to near.
    auto firstTransparentAt =
        std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return !i.transparent; });
    const size_t firstTransparent = size_t(firstTransparentAt - items_.begin());
    OrderOpaque(firstTransparent);
    // Blending needs the far surfaces down first. Unlike OrderOpaque this does not gather equal
    // meshes, so a run forms only where matching items happen to follow one another.
    std::sort(firstTransparentAt, items_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.depth > b.depth;
    });
    sorted_.resize(items_.size());
    // From here item i and instance i of the buffer belong together. DrawShadows and DrawItems
    // both rely on it, so items_ must not be reordered after this point.
    for (size_t i = 0; i < items_.size(); ++i) sorted_[i] = instances_[items_[i].instance];
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = sorted_.size() * sizeof(Instance);
    // The storage grows at least twofold and is renewed even when it is big enough, so the upload
    // does not wait for the previous camera's draws.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sorted_.data());

    // The sun's shadows once a frame, for the first camera that looks at the world in perspective.
    if (!shadowsDrawn_ && !camera.orthographic) {
        // Counts the items in front of the first flat one. This relies on OrderOpaque and on the
        // transparent items coming after the opaque ones.
        size_t casters = 0;
        while (casters < firstTransparent && !items_[casters].flat) ++casters;
        if (DrawShadows(camera, world, casters)) {
            shadowsDrawn_ = true;
            bindView();
        }
    }
    // Later perspective cameras of the same frame reuse the map drawn for the first one; an
    // orthographic camera samples none.
    const bool shadowsHere = shadowsDrawn_ && !camera.orthographic;
    SetupFrameValues(camera, world, shadowsHere);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowsHere ? shadowMap_ : 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    DrawItems(0, firstTransparent);
    // Drawn between the opaque and the transparent items: the depth test spares it the covered
    // pixels, and glass can blend over it.
    if (sky) DrawSky(camera);
    if (firstTransparent < items_.size()) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are hidden by opaque ones but write no depth, so they do not hide
        // what is drawn after them.
        gl::DepthMask(GL_FALSE);
        DrawItems(firstTransparent, items_.size());
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    gl::ActiveTexture(GL_TEXTURE1);
    // Unbound so that the map is not still attached for sampling when the next shadow pass draws
    // into it.
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(0);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    DrawEffects(world, camera);
}

void WorldRenderer::DrawEffects(RenderWorld& world, Camera& camera) {
    stats_.drawCalls += effects_.Draw(world, camera);
    stats_.particles += effects_.particlesDrawn();
}

void WorldRenderer::DrawItems(size_t begin, size_t end) {
    // The bound texture, variant and program are tracked for this call only. A variant of -1
    // matches no real one, so the first run always binds its program.
    GLuint boundTexture = 0;
    int boundVariant = -1;
    Program* program = nullptr;
    for (size_t i = begin; i < end;) {
        // Shadow-only casters sit in the list for DrawShadows and are passed over here. They also
        // end a run, since its instances must be contiguous.
        if (!items_[i].seen) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // A run shares all that the draw call fixes: mesh, texture, blending and shader variant.
        // Whatever differs within it, such as colour, matrix and lamps, comes from the instances.
        while (j < end && items_[j].mesh == items_[i].mesh && items_[j].texture == items_[i].texture &&
               items_[j].additive == items_[i].additive && items_[j].pattern == items_[i].pattern &&
               items_[j].lit == items_[i].lit && items_[j].flat == items_[i].flat && items_[j].seen)
            ++j;
        const Item& first = items_[i];
        // The camera's features do not change during this call, so these four traits are enough to
        // tell variants apart. Pattern 2, lit and textured but not flat, gives 16 + 4 + 2 = 22.
        // The factor of 8 leaves room for the three flags.
        const int variant =
            first.pattern * 8 + (first.lit ? 4 : 0) + (first.textured ? 2 : 0) + (first.flat ? 1 : 0);
        if (variant != boundVariant) {
            program = BindProgram(first.pattern, first.lit, first.textured, first.flat);
            boundVariant = variant;
        }
        if (!program) {
            i = j;
            continue;
        }
        // Additive surfaces are shown from both sides, so culling goes off for them and must be
        // turned on again for the next ordinary one.
        if (first.transparent) {
            if (first.additive) {
                gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
                gl::Disable(GL_CULL_FACE);
            } else {
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                gl::Enable(GL_CULL_FACE);
            }
        }
        if (first.texture != boundTexture) {
            gl::BindTexture(GL_TEXTURE_2D, first.texture);
            boundTexture = first.texture;
        }
        gl::BindVertexArray(first.mesh->vao);
        // The draw call has no base instance argument, so the instance attributes are pointed at
        // item i, where the run begins.
        GlMeshCache::PointInstances(instanceBuffer_, i);
        gl::DrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  GLsizei(j - i));
        ++stats_.drawCalls;
        stats_.triangles += int64_t(first.mesh->indexCount / 3) * int64_t(j - i);
        i = j;
    }
}

}  // namespace trayek
