#pragma once
// Draws the 3D world with OpenGL 3.3 from each enabled camera that draws to the screen: the
// meshes its view check lets through (layer, frustum, per-layer cull distance), lit by the sun,
// the ambient light and the nearest lamps, with emission, texture offset and scale, transparency
// and distance fog. Objects that share a mesh and a texture are drawn in one instanced call, and
// bodies moved by physics are drawn at their pose between the last two physics steps.
#include "app/backends/GlMeshCache.h"
#include "app/backends/GlTextureCache.h"
#include "app/backends/WorldEffects.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace trayek {

class Camera;
class Renderer;
class Mesh;
class Texture;
class RenderWorld;
class Rigidbody;

class WorldRenderer {
public:
    struct Stats {
        int cameras = 0;
        int objects = 0;  // mesh renderers drawn
        int drawCalls = 0;
        int particles = 0;  // particles drawn
    };

    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Compiles the shaders; needs a current GL 3.3 context.
    bool Init(std::string& error);
    // Draws every screen camera of the current engine into the bound framebuffer of this size.
    void Render(glm::ivec2 framebufferSize);
    const Stats& stats() const { return stats_; }
    // The textures loaded for drawing, shared with the widget presenter's sprites.
    GlTextureCache& textures() { return textures_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
        float uvTransform[4];  // offset xy, scale zw
    };
    struct Item {
        const GlMeshCache::Entry* mesh = nullptr;
        GLuint texture = 0;
        bool transparent = false;
        bool additive = false;  // light-adding (flares, shafts): blended by adding, both faces drawn
        int queue = 0;
        float depth = 0;
        uint32_t instance = 0;
    };

    void DrawCamera(RenderWorld& world, Camera& camera, glm::ivec2 size);
    void SetupFrameUniforms(const Camera& camera, RenderWorld& world);
    void DrawSky(const Camera& camera);
    void DrawItems(size_t begin, size_t end);
    void DrawEffects(RenderWorld& world, Camera& camera);
    glm::mat4 DrawMatrix(Renderer& r, const glm::mat4& world, float alpha);

    GLuint program_ = 0, skyProgram_ = 0;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint skyVao_ = 0;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    WorldEffects effects_;
    std::vector<Instance> instances_;
    std::vector<Item> items_;
    std::vector<Instance> sorted_;
    // Where each moving body is drawn this frame, relative to where its transform stands.
    struct BodyLink {
        Ref<Renderer> self;
        Ref<Rigidbody> body;
        uint64_t checked = 0;
    };
    struct BodyCorrection {
        glm::mat4 correction{1.0f};
        uint64_t frame = 0;
    };
    std::unordered_map<const Renderer*, BodyLink> links_;
    std::unordered_map<const Rigidbody*, BodyCorrection> corrections_;
    Stats stats_;
    uint64_t frame_ = 0;

    struct Uniforms {
        GLint viewProj = -1, texture = -1, sunDir = -1, sunColor = -1, ambient = -1, cameraPos = -1,
              fogMode = -1, fogParams = -1, fogColor = -1, lightCount = -1, lightPos = -1, lightColor = -1,
              lightDir = -1, wet = -1;
    } u_;
    struct SkyUniforms {
        GLint invViewProj = -1, top = -1, horizon = -1, ground = -1;
    } sky_;
};

}  // namespace trayek
