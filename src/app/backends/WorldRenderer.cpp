#include "app/backends/WorldRenderer.h"

#include "platform/anim/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sky.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace trayek {
namespace {

constexpr int kMaxLamps = 8;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUvTransform;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vUv = aUv * iUvTransform.zw + iUvTransform.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTexture;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform float uWet;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    float nl = length(vNormal);
    vec3 n = nl > 1e-6 ? vNormal / nl : vec3(0.0);
    vec3 light = uAmbient;
    light += uSunColor * (nl > 1e-6 ? max(dot(n, -uSunDir), 0.0) : 1.0);
    // Rain darkens the ground and makes it mirror the sun and the lamps.
    bool wet = uWet > 0.0 && n.y > 0.7;
    vec3 view = normalize(uCameraPos - vWorld);
    vec3 mirror = reflect(-view, n);
    vec3 sheen = wet ? uSunColor * pow(max(dot(mirror, -uSunDir), 0.0), 24.0) : vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        float reach = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        vec3 l = d / max(dist, 1e-4);
        float cone = 1.0;
        if (uLightColor[i].w > 0.5)
            cone = smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), dot(-l, uLightDir[i].xyz));
        float facing = nl > 1e-6 ? max(dot(n, l), 0.0) : 1.0;
        light += uLightColor[i].rgb * facing * reach * reach * cone;
        if (wet) sheen += uLightColor[i].rgb * pow(max(dot(mirror, l), 0.0), 12.0) * reach * cone;
    }
    vec3 rgb = base.rgb * light + vEmission;
    if (wet) {
        float fresnel = pow(1.0 - max(dot(n, view), 0.0), 4.0);
        rgb = rgb * (1.0 - 0.4 * uWet) + uWet * (0.8 * sheen + 0.25 * fresnel * uFogColor);
    }
    if (uFogMode != 0) {
        float dist = length(vWorld - uCameraPos);
        float f = 1.0;
        if (uFogMode == 1) f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.z * dist);
        else f = exp(-pow(uFogParams.z * dist, 2.0));
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

const char* kSkyVertexShader = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6)) : mix(uHorizon, uGround, clamp(-y * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        error = std::string("shader link: ") + log;
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

WorldRenderer::~WorldRenderer() {
    if (!gl::DeleteProgram) return;
    if (program_) gl::DeleteProgram(program_);
    if (skyProgram_) gl::DeleteProgram(skyProgram_);
    if (instanceBuffer_) gl::DeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
}

bool WorldRenderer::Init(std::string& error) {
    program_ = Link(kVertexShader, kFragmentShader, error);
    if (!program_) return false;
    skyProgram_ = Link(kSkyVertexShader, kSkyFragmentShader, error);
    if (!skyProgram_) return false;
    auto at = [&](const char* n) { return gl::GetUniformLocation(program_, n); };
    u_.viewProj = at("uViewProj");
    u_.texture = at("uTexture");
    u_.sunDir = at("uSunDir");
    u_.sunColor = at("uSunColor");
    u_.ambient = at("uAmbient");
    u_.cameraPos = at("uCameraPos");
    u_.fogMode = at("uFogMode");
    u_.fogParams = at("uFogParams");
    u_.fogColor = at("uFogColor");
    u_.lightCount = at("uLightCount");
    u_.lightPos = at("uLightPos");
    u_.lightColor = at("uLightColor");
    u_.lightDir = at("uLightDir");
    u_.wet = at("uWet");
    sky_.invViewProj = gl::GetUniformLocation(skyProgram_, "uInvViewProj");
    sky_.top = gl::GetUniformLocation(skyProgram_, "uTop");
    sky_.horizon = gl::GetUniformLocation(skyProgram_, "uHorizon");
    sky_.ground = gl::GetUniformLocation(skyProgram_, "uGround");
    gl::GenBuffers(1, &instanceBuffer_);
    gl::GenVertexArrays(1, &skyVao_);
    return effects_.Init(error);
}

void WorldRenderer::Render(glm::ivec2 size) {
    ++frame_;
    stats_ = {};
    gl::Viewport(0, 0, size.x, size.y);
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
            DrawCamera(*world, *camera, size);
            drew = true;
        }
    }
    if (!drew) {
        gl::ClearColor(0.05f, 0.05f, 0.06f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, size.x, size.y);
    if (frame_ % 600 == 0) {
        meshes_.Evict(frame_, 600);
        // Drop links of renderers that are gone.
        for (auto it = links_.begin(); it != links_.end();)
            it = frame_ - it->second.checked > 600 ? links_.erase(it) : std::next(it);
        for (auto it = corrections_.begin(); it != corrections_.end();)
            it = frame_ - it->second.frame > 600 ? corrections_.erase(it) : std::next(it);
    }
}

namespace {

// A figure's body posed by its animator's motion: walking and climbing lift it a little with
// each step (two steps a cycle); the other motions stand as the figure is placed.
glm::mat4 FigurePose(Renderer& r) {
    Animator* a = r.gameObject().GetComponentInParent<Animator>();
    if (!a) return glm::mat4(1.0f);
    const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo();
    float lift = 0;
    if (s.motion == "FigureWalk" || s.motion == "FigureClimb") {
        const float phase = s.normalizedTime - std::floor(s.normalizedTime);
        lift = 0.035f * std::fabs(std::sin(phase * 6.2831853f));
    }
    return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, lift, 0.0f));
}

}  // namespace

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

void WorldRenderer::SetupFrameUniforms(const Camera& camera, RenderWorld& world) {
    gl::UseProgram(program_);
    glm::mat4 vp = camera.ViewProjectionMatrix();
    gl::UniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    gl::Uniform1i(u_.texture, 0);

    Light* sun = RenderSettings::sun.Get();
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun) {
        for (Light* l : world.lights())
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }
    glm::vec3 sunDir(0, -1, 0), sunColor(0.0f);
    if (sun) {
        sunDir = glm::normalize(sun->direction());
        sunColor = Rgb(sun->color) * sun->intensity;
    }
    gl::Uniform3f(u_.sunDir, sunDir.x, sunDir.y, sunDir.z);
    gl::Uniform3f(u_.sunColor, sunColor.x, sunColor.y, sunColor.z);
    glm::vec3 ambient = Rgb(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    // A map seen straight from above (the minimap) is lit flat and evenly, day or night.
    if (camera.orthographic) ambient = glm::max(ambient, glm::vec3(0.75f));
    gl::Uniform3f(u_.ambient, ambient.x, ambient.y, ambient.z);
    glm::vec3 eye = camera.transform().position();
    gl::Uniform3f(u_.cameraPos, eye.x, eye.y, eye.z);

    int fogMode = 0;
    if (RenderSettings::fog && !camera.orthographic) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear:
                fogMode = 1;
                break;
            case FogMode::Exponential:
                fogMode = 2;
                break;
            case FogMode::ExponentialSquared:
                fogMode = 3;
                break;
        }
    }
    gl::Uniform1i(u_.fogMode, fogMode);
    Sky* sky = Sky::Instance.Get();
    gl::Uniform1f(u_.wet, sky && sky->isActiveAndEnabled() ? std::clamp(sky->wetness, 0.0f, 1.0f) : 0.0f);
    gl::Uniform3f(u_.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                  RenderSettings::fogDensity);
    glm::vec3 fog = Rgb(RenderSettings::fogColor);
    gl::Uniform3f(u_.fogColor, fog.x, fog.y, fog.z);

    // The lamps nearest the camera light the scene; the rest are left to their emission.
    struct Lamp {
        Light* light;
        float distance;
    };
    Lamp lamps[kMaxLamps];
    int count = 0;
    for (Light* l : world.lights()) {
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        float d = glm::length(l->transform().position() - eye) - l->range;
        if (count < kMaxLamps) {
            lamps[count++] = {l, d};
        } else {
            int worst = 0;
            for (int i = 1; i < count; ++i)
                if (lamps[i].distance > lamps[worst].distance) worst = i;
            if (d < lamps[worst].distance) lamps[worst] = {l, d};
        }
    }
    float pos[kMaxLamps * 4] = {}, col[kMaxLamps * 4] = {}, dir[kMaxLamps * 4] = {};
    for (int i = 0; i < count; ++i) {
        Light& l = *lamps[i].light;
        glm::vec3 p = l.transform().position(), c = Rgb(l.color) * l.intensity,
                  d = glm::normalize(l.direction());
        float cosHalf = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
        std::memcpy(&pos[i * 4], &p, sizeof(p));
        pos[i * 4 + 3] = l.range;
        std::memcpy(&col[i * 4], &c, sizeof(c));
        col[i * 4 + 3] = l.type == LightType::Spot ? 1.0f : 0.0f;
        std::memcpy(&dir[i * 4], &d, sizeof(d));
        dir[i * 4 + 3] = cosHalf;
    }
    gl::Uniform1i(u_.lightCount, count);
    if (count > 0) {
        gl::Uniform4fv(u_.lightPos, count, pos);
        gl::Uniform4fv(u_.lightColor, count, col);
        gl::Uniform4fv(u_.lightDir, count, dir);
    }
}

void WorldRenderer::DrawSky(const Camera& camera) {
    gl::UseProgram(skyProgram_);
    glm::mat4 inv = glm::inverse(camera.ViewProjectionMatrix());
    gl::UniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glm::vec3 tint = Rgb(RenderSettings::skyboxTint) * 2.0f;  // 0.5 grey is the untinted sky
    glm::vec3 top = glm::vec3(0.30f, 0.50f, 0.82f) * tint, horizon = glm::vec3(0.72f, 0.80f, 0.90f) * tint;
    glm::vec3 ground = glm::vec3(0.35f, 0.36f, 0.36f) * tint;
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
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
}

void WorldRenderer::DrawCamera(RenderWorld& world, Camera& camera, glm::ivec2 size) {
    ++stats_.cameras;
    glm::vec4 r = camera.rect;
    int x = int(std::lround(std::clamp(r.x, 0.0f, 1.0f) * float(size.x)));
    int y = int(std::lround(std::clamp(r.y, 0.0f, 1.0f) * float(size.y)));
    int w = int(std::lround(std::clamp(r.z, 0.0f, 1.0f - std::clamp(r.x, 0.0f, 1.0f)) * float(size.x)));
    int h = int(std::lround(std::clamp(r.w, 0.0f, 1.0f - std::clamp(r.y, 0.0f, 1.0f)) * float(size.y)));
    if (w <= 0 || h <= 0) return;
    gl::Viewport(x, y, w, h);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(x, y, w, h);
    gl::DepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            DrawSky(camera);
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
    items_.clear();
    float alpha = Time::fixedInterpolation();
    glm::vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    world.ForEachVisibleMesh(
        camera, [&](trayek::Renderer& renderer, const Mesh& mesh, const glm::mat4& placement) {
            const GlMeshCache::Entry* entry = meshes_.Get(mesh, frame_);
            if (!entry) return;
            const Material* m =
                renderer.sharedMaterials.empty() ? nullptr : renderer.sharedMaterials.front().get();
            Instance in;
            glm::mat4 model = DrawMatrix(renderer, placement, alpha);
            if (renderer.kind() == Renderer::Kind::SkinnedMesh) model = FigurePose(renderer) * model;
            std::memcpy(in.model, glm::value_ptr(model), sizeof(in.model));
            Color c = m ? m->color : Color(1, 0, 1);
            // Shafts and flares are tinted through "_TintColor", whose alpha may run past 1.
            if (m && m->HasProperty("_TintColor")) {
                Color t = m->GetColor("_TintColor");
                c = Color(c.r * t.r, c.g * t.g, c.b * t.b, std::clamp(c.a * t.a, 0.0f, 1.0f));
            }
            Color e = m ? m->emissionColor : Color::black;
            glm::vec2 off = m ? m->mainTextureOffset : glm::vec2(0.0f),
                      scale = m ? m->mainTextureScale : glm::vec2(1.0f);
            float inst[12] = {c.r, c.g, c.b, c.a, e.r, e.g, e.b, 1, off.x, off.y, scale.x, scale.y};
            std::memcpy(in.color, inst, sizeof(inst));
            Item item;
            item.mesh = entry;
            item.texture = textures_.Get(m ? m->mainTexture.get() : nullptr);
            item.queue = m ? m->RenderQueue() : Material::kOpaqueQueue;
            item.transparent = m && m->IsTransparent();
            item.additive = item.transparent && m->shader.find("Additive") != std::string::npos;
            item.depth = glm::dot(glm::vec3(model[3]) - eye, forward);
            item.instance = uint32_t(instances_.size());
            instances_.push_back(in);
            items_.push_back(item);
        });
    stats_.objects += int(items_.size());
    if (items_.empty()) {
        DrawEffects(world, camera);
        return;
    }

    // Opaque by queue then batch; transparent by queue then far to near.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.transparent) return a.depth > b.depth;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.mesh < b.mesh;
    });
    sorted_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) sorted_[i] = instances_[items_[i].instance];
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = sorted_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sorted_.data());

    SetupFrameUniforms(camera, world);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);
    gl::ActiveTexture(GL_TEXTURE0);

    size_t firstTransparent =
        size_t(std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.transparent; }) -
               items_.begin());
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    DrawItems(0, firstTransparent);
    if (firstTransparent < items_.size()) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        DrawItems(firstTransparent, items_.size());
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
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
    GLuint boundTexture = 0;
    for (size_t i = begin; i < end;) {
        size_t j = i + 1;
        while (j < end && items_[j].mesh == items_[i].mesh && items_[j].texture == items_[i].texture &&
               items_[j].additive == items_[i].additive)
            ++j;
        const Item& first = items_[i];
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
        GlMeshCache::PointInstances(instanceBuffer_, i);
        gl::DrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  GLsizei(j - i));
        ++stats_.drawCalls;
        i = j;
    }
}

}  // namespace trayek
