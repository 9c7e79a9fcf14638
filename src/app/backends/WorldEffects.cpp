/*
 * Draws ribbons, smoke puffs and particles over the meshes a camera has already drawn. Draw sets
 * the depth and blend state both passes share; each pass then walks the world's objects, rebuilds
 * one vertex list on the CPU, uploads it whole and issues at most one draw call. Init must have
 * succeeded before Draw runs, because the passes use the programs, vertex arrays and uniform
 * locations it stores. The lists and buffer capacities live on between frames so their memory is
 * reused. The caller binds the target framebuffer and viewport.
 */
#include "app/backends/WorldEffects.h"

#include "app/backends/GlProgram.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace trayek {
namespace {

// Particles faster than this are drawn as streaks as long as the way they travel in this time.
constexpr float kStreakSpeed = 3.0f;
// At 8 units a second a streak is 8 * 0.045 = 0.36 units long. The vertex shader puts half of that
// on each side of the particle and keeps a streak at least as long as the particle's size.
constexpr float kStreakSeconds = 0.045f;
// Streaks this close to the eye would each cover a good part of the screen for a blur nobody
// reads as rain; they are left out.
constexpr float kNearestStreak = 2.5f;
// A line whose material has this shader is drawn as soft round puffs at its points (smoke), not
// as a ribbon: each puff a fan facing the camera, full colour at its middle and clear at its rim,
// so it fades out all round whichever way the line runs.
constexpr const char* kPuffShader = "Particles/Smoke";
constexpr int kPuffSides = 8;

// The quad comes from gl_VertexID alone, so the only vertex data is one ParticleInstance per
// particle. A positive iVelocity.w selects a streak: its long axis follows the velocity and its
// side is perpendicular to that axis and to the direction of the eye. When the particle flies
// straight along the view line the cross product vanishes and the camera's right takes its place.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iVelocity;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec2 vUv;
out vec4 vColor;
out float vStreak;
out float vFog;
const vec2 kCorners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
    vec2 c = kCorners[gl_VertexID];
    vec3 p = iPosSize.xyz;
    float hs = iPosSize.w * 0.5;
    vec3 world;
    if (iVelocity.w > 0.0) {
        vec3 v = iVelocity.xyz;
        float speed = length(v);
        vec3 axis = v / max(speed, 1e-4);
        vec3 side = cross(axis, uCameraPos - p);
        float sl = length(side);
        side = sl > 1e-4 ? side / sl : uRight;
        world = p + side * c.x * hs + axis * c.y * max(speed * iVelocity.w * 0.5, hs);
    } else {
        world = p + (uRight * c.x + uUp * c.y) * hs;
    }
    vUv = c;
    vColor = iColor;
    vStreak = iVelocity.w > 0.0 ? 1.0 : 0.0;
    vFog = uFogDensity > 0.0 ? exp(-uFogDensity * length(world - uCameraPos)) : 1.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A streak fades to nothing at its sides and to 40% at its tips; a glow falls to zero at radius 1,
// so the quad's corners are discarded. The colour is multiplied by alpha here because the pass
// blends with GL_ONE, GL_ONE, which applies no alpha itself. Fog therefore dims a particle towards
// nothing, not towards the fog colour.
const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vStreak;
in float vFog;
out vec4 fragColor;
void main() {
    float a = vStreak > 0.5 ? (1.0 - abs(vUv.x)) * (1.0 - 0.6 * abs(vUv.y))
                            : clamp(1.0 - length(vUv), 0.0, 1.0);
    a *= vColor.a * vFog;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb * a, a);
}
)";

// Fog moves the colour towards uFogColor and leaves alpha alone, since these vertices are alpha
// blended: distant smoke takes the fog's tone but keeps its coverage. The light is applied before
// the fog is mixed in, so it does not tint the fog.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uLight;
out vec4 vColor;
void main() {
    float f = uFogDensity > 0.0 ? exp(-uFogDensity * length(aPosition - uCameraPos)) : 1.0;
    vColor = vec4(mix(uFogColor, aColor.rgb * uLight, f), aColor.a);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The shaders here use exp(-density * distance) whatever the fog mode, so each mode is turned into
// one density for that formula. A linear fog ending at 200 gives 1 / 200 = 0.005, which leaves
// about 37% at that distance. The lower bound of 1 prevents a division by zero, and a result of 0
// makes the shaders skip fog.
float FogDensity() {
    if (!RenderSettings::fog) return 0;
    switch (RenderSettings::fogMode) {
        case FogMode::Linear:
            return 1.0f / std::max(RenderSettings::fogEndDistance, 1.0f);
        case FogMode::Exponential:
            return RenderSettings::fogDensity;
        case FogMode::ExponentialSquared:
            return RenderSettings::fogDensity * 1.5f;
    }
    return 0;
}

// Layer n is visible when bit n of the mask is set. The & 31 keeps the shift inside the 32 bits,
// beyond which it would be undefined.
bool Sees(const Camera& camera, int layer) { return (uint32_t(camera.cullingMask) >> (layer & 31)) & 1u; }

// Uploads `bytes` into `buffer`, growing it when needed.
void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    // Both branches give the buffer fresh storage before writing, so the driver need not wait for
    // a draw that still reads the old contents. Growth at least doubles: 1200 bytes against a
    // capacity of 1000 make it 2000. The buffer keeps its name, so the attribute pointers recorded
    // by Init stay valid.
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace

WorldEffects::~WorldEffects() {
    // A null entry point means the GL functions were not loaded, so there is nothing to delete.
    // Otherwise the context must still be current. GL ignores names of 0, which covers an Init
    // that stopped halfway.
    if (!gl::DeleteProgram) return;
    if (particleProgram_) gl::DeleteProgram(particleProgram_);
    if (lineProgram_) gl::DeleteProgram(lineProgram_);
    GLuint buffers[] = {particleBuffer_, lineBuffer_};
    gl::DeleteBuffers(2, buffers);
    GLuint arrays[] = {particleVao_, lineVao_};
    gl::DeleteVertexArrays(2, arrays);
}

bool WorldEffects::Init(std::string& error) {
    particleProgram_ = gl::BuildProgram("particle", kParticleVertex, kParticleFragment, error);
    if (!particleProgram_) return false;
    lineProgram_ = gl::BuildProgram("line", kLineVertex, kLineFragment, error);
    if (!lineProgram_) return false;
    pu_.viewProj = gl::GetUniformLocation(particleProgram_, "uViewProj");
    pu_.right = gl::GetUniformLocation(particleProgram_, "uRight");
    pu_.up = gl::GetUniformLocation(particleProgram_, "uUp");
    pu_.cameraPos = gl::GetUniformLocation(particleProgram_, "uCameraPos");
    pu_.fogDensity = gl::GetUniformLocation(particleProgram_, "uFogDensity");
    lu_.viewProj = gl::GetUniformLocation(lineProgram_, "uViewProj");
    lu_.cameraPos = gl::GetUniformLocation(lineProgram_, "uCameraPos");
    lu_.fogColor = gl::GetUniformLocation(lineProgram_, "uFogColor");
    lu_.fogDensity = gl::GetUniformLocation(lineProgram_, "uFogDensity");
    lu_.light = gl::GetUniformLocation(lineProgram_, "uLight");

    gl::GenVertexArrays(1, &particleVao_);
    gl::GenBuffers(1, &particleBuffer_);
    gl::BindVertexArray(particleVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // The three vec4 members of ParticleInstance lie at byte offsets 0, 16 and 32 and feed
    // locations 0 to 2. The divisor of 1 advances them once per instance, so all six corners of a
    // quad read the same particle. A change to the struct must be matched here and in the shader.
    for (GLuint i = 0; i < 3; ++i) {
        gl::EnableVertexAttribArray(i);
        gl::VertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                reinterpret_cast<const void*>(size_t(i) * 4 * sizeof(float)));
        gl::VertexAttribDivisor(i, 1);
    }
    gl::GenVertexArrays(1, &lineVao_);
    gl::GenBuffers(1, &lineBuffer_);
    gl::BindVertexArray(lineVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl::BindVertexArray(0);
    return true;
}

int WorldEffects::Draw(RenderWorld& world, const Camera& camera) {
    particlesDrawn_ = 0;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // Effects are tested against the meshes' depth but write none, so overlapping translucent
    // shapes do not cut each other off. Culling is off because ribbons and puffs are built without
    // regard to winding.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Each pass sets its own program, blend function and vertex array, so neither relies on GL
    // state left by the other.
    int calls = DrawLines(world, camera) + DrawParticles(world, camera);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
    return calls;
}

int WorldEffects::DrawParticles(RenderWorld& world, const Camera& camera) {
    particles_.clear();
    glm::vec3 eye = camera.transform().position();
    float far2 = camera.farClipPlane * camera.farClipPlane;
    for (ParticleSystem* system : world.particleSystems()) {
        if (!system->isActiveAndEnabled() || system->particleCount() == 0) continue;
        if (!Sees(camera, system->gameObject().layer())) continue;
        bool local = system->main.simulationSpace == ParticleSystemSimulationSpace::Local;
        glm::mat4 toWorld = local ? system->transform().localToWorldMatrix() : glm::mat4(1.0f);
        Color tint = system->material ? system->material->color : Color::white;
        for (const Particle& p : system->particles()) {
            glm::vec3 pos = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            glm::vec3 d = pos - eye;
            if (glm::dot(d, d) > far2) continue;
            // The w of 0 drops the translation: a local velocity is turned and scaled with the
            // system but not moved.
            glm::vec3 v = local ? glm::vec3(toWorld * glm::vec4(p.velocity, 0.0f)) : p.velocity;
            // The test is strict, so a particle at exactly 3 units a second stays a glow. The
            // result travels to the shader in velocity's w: 0.045 for a streak, 0 for a glow.
            bool streak = glm::dot(v, v) > kStreakSpeed * kStreakSpeed;
            if (streak && glm::dot(d, d) < kNearestStreak * kNearestStreak) continue;
            float a = float(p.startColor.a) / 255.0f * tint.a;
            if (a <= 0) continue;
            ParticleInstance in{
                {pos.x, pos.y, pos.z, p.startSize},
                {v.x, v.y, v.z, streak ? kStreakSeconds : 0.0f},
                {float(p.startColor.r) / 255.0f * tint.r, float(p.startColor.g) / 255.0f * tint.g,
                 float(p.startColor.b) / 255.0f * tint.b, a}};
            particles_.push_back(in);
        }
    }
    if (particles_.empty()) return 0;
    particlesDrawn_ = int(particles_.size());
    Upload(particleBuffer_, particleCapacity_, particles_.data(),
           particles_.size() * sizeof(ParticleInstance));
    gl::UseProgram(particleProgram_);
    glm::mat4 vp = camera.ViewProjectionMatrix();
    gl::UniformMatrix4fv(pu_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    gl::Uniform3f(pu_.right, right.x, right.y, right.z);
    gl::Uniform3f(pu_.up, up.x, up.y, up.z);
    gl::Uniform3f(pu_.cameraPos, eye.x, eye.y, eye.z);
    gl::Uniform1f(pu_.fogDensity, FogDensity());
    // Light adds: rain catches the light and strobes glow.
    gl::BlendFunc(GL_ONE, GL_ONE);
    gl::BindVertexArray(particleVao_);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(particles_.size()));
    return 1;
}

// Appends to lines_, so it must run after DrawLines has cleared the list and before it uploads it.
// A line of 5 points gives 4 puffs, at t = 0.25, 0.5, 0.75 and 1, each of 8 triangles: 4 * 24 = 96
// vertices. The line's width is taken as the puff's diameter.
void WorldEffects::AddPuffs(const LineRenderer& line, const Color& tint, const Camera& camera) {
    const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    glm::vec2 rim[kPuffSides];
    for (int k = 0; k < kPuffSides; ++k) {
        const float a = 6.2831853f * float(k) / float(kPuffSides);
        rim[k] = {std::cos(a), std::sin(a)};
    }
    const int n = line.positionCount();
    // The first point sits in the exhaust itself: the smoke shows from the second point on.
    for (int i = 1; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        Color c = line.ColorAt(t);
        c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
        if (c.a <= 0.003f) continue;
        const glm::vec3 p = line.WorldPosition(i);
        const float r = line.WidthAt(t) * 0.5f;
        const LineVertex middle{{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}};
        for (int k = 0; k < kPuffSides; ++k) {
            const glm::vec2 a = rim[k] * r, b = rim[(k + 1) % kPuffSides] * r;
            const glm::vec3 pa = p + right * a.x + up * a.y, pb = p + right * b.x + up * b.y;
            lines_.push_back(middle);
            // The rim keeps the middle's colour with alpha 0, so only the coverage fades across
            // the triangle and the edge does not darken.
            lines_.push_back({{pa.x, pa.y, pa.z}, {c.r, c.g, c.b, 0.0f}});
            lines_.push_back({{pb.x, pb.y, pb.z}, {c.r, c.g, c.b, 0.0f}});
        }
    }
}

int WorldEffects::DrawLines(RenderWorld& world, const Camera& camera) {
    lines_.clear();
    glm::vec3 eye = camera.transform().position();
    for (LineRenderer* line : world.lineRenderers()) {
        int n = line->positionCount();
        // Besides having no length to draw, a line of one point would make n - 1, the divisor of t
        // below, zero.
        if (n < 2 || !line->isActiveAndEnabled() || !Sees(camera, line->gameObject().layer())) continue;
        const Material* m = line->sharedMaterials.empty() ? nullptr : line->sharedMaterials.front().get();
        Color tint = m ? m->color : Color::white;
        auto at = [&](int i) { return line->WorldPosition(i); };
        if (m && m->shader == kPuffShader) {
            AddPuffs(*line, tint, camera);
            continue;
        }
        glm::vec3 prevL(0.0f), prevR(0.0f);
        Color prevC;
        for (int i = 0; i < n; ++i) {
            glm::vec3 p = at(i);
            // The direction at a point runs from its previous to its next neighbour, which smooths
            // the bends. At either end the clamped index makes the point its own neighbour, so the
            // single adjoining segment decides.
            glm::vec3 tangent = at(std::min(i + 1, n - 1)) - at(std::max(i - 1, 0));
            glm::vec3 side = glm::cross(tangent, eye - p);
            float len = glm::length(side);
            // Coincident points, or a line running straight at the eye, leave no usable cross
            // product; normalising it would give NaN positions.
            side = len > 1e-5f ? side / len : camera.transform().right();
            float t = float(i) / float(n - 1);
            side *= line->WidthAt(t) * 0.5f;
            Color c = line->ColorAt(t);
            c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
            glm::vec3 l = p - side, r = p + side;
            if (i > 0) {
                // Each quad starts from the edge kept from the previous point, so neighbouring
                // segments meet without a gap; n points give n - 1 quads.
                LineVertex quad[6] = {{{prevL.x, prevL.y, prevL.z}, {prevC.r, prevC.g, prevC.b, prevC.a}},
                                      {{prevR.x, prevR.y, prevR.z}, {prevC.r, prevC.g, prevC.b, prevC.a}},
                                      {{r.x, r.y, r.z}, {c.r, c.g, c.b, c.a}},
                                      {{prevL.x, prevL.y, prevL.z}, {prevC.r, prevC.g, prevC.b, prevC.a}},
                                      {{r.x, r.y, r.z}, {c.r, c.g, c.b, c.a}},
                                      {{l.x, l.y, l.z}, {c.r, c.g, c.b, c.a}}};
                lines_.insert(lines_.end(), quad, quad + 6);
            }
            prevL = l;
            prevR = r;
            prevC = c;
        }
    }
    if (lines_.empty()) return 0;
    Upload(lineBuffer_, lineCapacity_, lines_.data(), lines_.size() * sizeof(LineVertex));
    gl::UseProgram(lineProgram_);
    glm::mat4 vp = camera.ViewProjectionMatrix();
    gl::UniformMatrix4fv(lu_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    gl::Uniform3f(lu_.cameraPos, eye.x, eye.y, eye.z);
    Color fog = RenderSettings::fogColor;
    gl::Uniform3f(lu_.fogColor, fog.r, fog.g, fog.b);
    gl::Uniform1f(lu_.fogDensity, FogDensity());
    // Smoke is lit by the sky: the ambient light and the sun (or moon), without shading.
    glm::vec3 lit(RenderSettings::ambientLight.r, RenderSettings::ambientLight.g,
                  RenderSettings::ambientLight.b);
    lit *= RenderSettings::ambientIntensity;
    const Light* sun = RenderSettings::sun.Get();
    // The sun named in the settings wins while it is active; otherwise the brightest directional
    // light of the world stands in, and with none the ambient light is all there is.
    if (!sun || !sun->isActiveAndEnabled()) {
        sun = nullptr;
        for (const Light* l : world.lights())
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }
    if (sun) lit += glm::vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity * 0.7f;
    // An ambient of 0.6 with a white sun of intensity 1 adds up to 0.6 + 0.7 = 1.3 and is cut to
    // 1.2.
    lit = glm::min(lit, glm::vec3(1.2f));
    gl::Uniform3f(lu_.light, lit.x, lit.y, lit.z);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(lineVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(lines_.size()));
    return 1;
}

}  // namespace trayek
