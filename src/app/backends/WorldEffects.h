#pragma once
// The world's effects drawn after its meshes, each kind in one call: every particle of the
// particle systems a camera sees as an instanced camera-facing quad (fast ones, such as rain,
// stretched into streaks along their motion; slow ones, such as strobe points, as round glows),
// and every line renderer as a camera-facing ribbon, or, with the smoke shader, as soft puffs at
// its points (the exhaust smoke).
#include "app/backends/GlApi.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace trayek {

class Camera;
class LineRenderer;
class RenderWorld;
struct Color;

class WorldEffects {
public:
    WorldEffects() = default;
    ~WorldEffects();
    WorldEffects(const WorldEffects&) = delete;
    WorldEffects& operator=(const WorldEffects&) = delete;

    bool Init(std::string& error);
    // Draws into the camera's viewport, over its meshes (depth tested, not written). Returns the
    // number of draw calls made.
    int Draw(RenderWorld& world, const Camera& camera);

    int particlesDrawn() const { return particlesDrawn_; }

private:
    struct ParticleInstance {
        float posSize[4];
        float velocity[4];  // w: streak seconds (0 for a round glow)
        float color[4];
    };
    struct LineVertex {
        float position[3];
        float color[4];
    };
    int DrawParticles(RenderWorld& world, const Camera& camera);
    int DrawLines(RenderWorld& world, const Camera& camera);
    // A smoke line's points as soft puffs facing the camera, into lines_.
    void AddPuffs(const LineRenderer& line, const Color& tint, const Camera& camera);

    GLuint particleProgram_ = 0, lineProgram_ = 0;
    GLuint particleVao_ = 0, particleBuffer_ = 0, lineVao_ = 0, lineBuffer_ = 0;
    size_t particleCapacity_ = 0, lineCapacity_ = 0;
    std::vector<ParticleInstance> particles_;
    std::vector<LineVertex> lines_;
    int particlesDrawn_ = 0;
    struct {
        GLint viewProj = -1, right = -1, up = -1, cameraPos = -1, fogColor = -1, fogDensity = -1;
    } pu_;
    struct {
        GLint viewProj = -1, cameraPos = -1, fogColor = -1, fogDensity = -1, light = -1;
    } lu_;
};

}  // namespace trayek
