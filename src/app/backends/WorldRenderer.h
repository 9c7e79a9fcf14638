#pragma once
// Draws the 3D world with OpenGL 3.3 from each enabled camera that draws to the screen: the
// meshes its view check lets through (layer, frustum, per-layer cull distance), lit by the sun
// (with its shadows: a renderer whose shadow casting is off casts none, one that only casts is not
// drawn in the view), the ambient light and each object's nearest lamps, with emission, texture
// offset and scale, the city's surface patterns (windows lit at night, asphalt, paving, grass),
// transparency and distance fog. Objects that share a mesh and a texture are drawn in one
// instanced call, near ones first, and bodies moved by physics are drawn at their pose between
// the last two physics steps. The engine's quality level chooses the costs (lamps per pixel,
// shadows); the world may be drawn at a fraction of the screen's size and stretched to it.
#include "app/backends/GlMeshCache.h"
#include "app/backends/GlTextureCache.h"
#include "app/backends/WorldEffects.h"
#include "app/backends/WorldShaders.h"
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
class Light;
struct Bounds;

class WorldRenderer {
public:
    struct Stats {
        int cameras = 0;
        int objects = 0;  // mesh renderers drawn
        int drawCalls = 0;
        int particles = 0;  // particles drawn
        int shadowCasters = 0;
        int64_t triangles = 0;  // drawn in the cameras' views (not the shadow map)
        float scale = 1;        // of the screen's width and height the world was drawn at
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
    // The share of the screen's width and height the world is drawn at (0.25..1), from the next
    // frame on; 1 draws straight into the framebuffer.
    void SetRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // The lowest render scale the current quality level accepts.
    static float LowestRenderScale();
    // The textures loaded for drawing, shared with the widget presenter's sprites.
    GlTextureCache& textures() { return textures_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
        float uvTransform[4];  // offset xy, scale zw
        float lamps[4];        // indices into the frame's lamps, -1 for none
    };
    static_assert(sizeof(Instance) == 32 * sizeof(float), "the instance layout GlMeshCache points at");
    struct Item {
        const GlMeshCache::Entry* mesh = nullptr;
        GLuint texture = 0;
        bool transparent = false;
        bool additive = false;  // light-adding (flares, shafts): blended by adding, both faces drawn
        bool flat = false;      // wide and low (roads, ground): drawn after what stands on it, casts nothing
        int pattern = 0;        // the surface pattern, which picks the program variant
        bool lit = false;       // some lamp reaches it
        bool still = false;     // its object is marked static
        bool casts = true;      // into the sun's shadow map (its renderer's shadow casting is not off)
        bool seen = true;       // in the camera's view (not a renderer that only casts its shadow)
        bool textured = false;  // its material has a texture (otherwise its colour alone)
        int queue = 0;
        float depth = 0;
        glm::vec3 centre{0.0f};  // of its bounds, and the radius around it
        float radius = 0;
        uint32_t instance = 0;
    };

    // Draws the camera into `view` (x, y, width, height in pixels) of `target`.
    void DrawCamera(RenderWorld& world, Camera& camera, glm::ivec4 view, GLuint target);
    bool DrawCachedCamera(RenderWorld& world, Camera& camera, glm::ivec4 view, GLuint target);
    void CollectLamps(RenderWorld& world, const glm::vec3& eye);
    bool ChooseLamps(const Bounds& bounds, float* lamps) const;
    // The values every world program of this camera's draw reads, and the features they switch on.
    void SetupFrameValues(const Camera& camera, RenderWorld& world, bool shadows);
    struct Program;
    // The variant for a pattern with the current camera's features, compiled on first use, bound
    // and given the camera's values; null when the driver refuses it (reported once).
    Program* BindProgram(int pattern, bool lit, bool textured, bool flat);
    bool BuildVariant(uint32_t key, Program& program, std::string& error);
    void OrderOpaque(size_t end);
    bool DrawShadows(const Camera& camera, RenderWorld& world, size_t casters);
    bool EnsureShadowMap(int size);
    bool EnsureScaledTarget(glm::ivec2 size);
    void DrawSky(const Camera& camera);
    void DrawItems(size_t begin, size_t end);
    void DrawEffects(RenderWorld& world, Camera& camera);
    glm::mat4 DrawMatrix(Renderer& r, const glm::mat4& world, float alpha);

    GLuint skyProgram_ = 0, shadowProgram_ = 0;
    struct Program {
        GLuint id = 0;
        bool failed = false;
        uint64_t stamp = 0;  // the camera draw whose values it holds
        GLint viewProj = -1, texture = -1, sunDir = -1, sunColor = -1, ambient = -1, cameraPos = -1,
              fogParams = -1, fogColor = -1, lightPos = -1, lightColor = -1, lightDir = -1, wet = -1,
              night = -1, shadowMap = -1, shadowMatrix = -1, shadowBias = -1, shadowStrength = -1;
    };
    std::unordered_map<uint32_t, Program> programs_;
    uint32_t features_ = 0;  // of the camera being drawn: lamps per pixel, shadows, wet, fog
    uint64_t stamp_ = 0;
    struct FrameValues {
        glm::mat4 viewProj{1.0f};
        glm::vec3 sunDir{0, -1, 0}, sunColor{0.0f}, ambient{0.0f}, eye{0.0f}, fogParams{0.0f}, fogColor{0.0f};
        float wet = 0, night = 0, shadowStrength = 0;
        float lampPos[world_shaders::kLampSlots * 4] = {}, lampColor[world_shaders::kLampSlots * 4] = {},
                                                  lampDir[world_shaders::kLampSlots * 4] = {};
    } values_;
    // The world drawn smaller: a colour and depth target of the screen's size, partly used.
    GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    glm::ivec2 scaledSize_{0};
    float renderScale_ = 1;
    // The sun's shadow map: one cascade around the view, drawn from the sun. What stands still
    // casts into a map of its own, kept while the square stays; each frame starts from a copy of it.
    static constexpr uint64_t kStillShadowFrames = 20;
    GLuint shadowFbo_ = 0, shadowMap_ = 0, stillFbo_ = 0, stillMap_ = 0;
    int shadowSize_ = 0;
    bool stillValid_ = false;
    glm::vec3 stillCentre_{0.0f}, stillSun_{0.0f};
    uint64_t stillFrame_ = 0;
    glm::mat4 lightViewProj_{1.0f};
    glm::vec3 lightSquare_{0.0f};  // the square's centre (x, y in the sun's view) and half its side
    glm::mat4 shadowMatrix_{1.0f};
    float shadowBias_ = 0;
    bool shadowsDrawn_ = false;
    // The lamps near the camera this frame, nearest first.
    struct Lamp {
        Light* light;
        float distance;
    };
    std::vector<Lamp> lamps_;
    struct Group {
        size_t begin, end;
    };
    std::vector<Group> groups_;
    static constexpr uint64_t kCachedViewFrames = 3;
    struct CachedView {
        Ref<Camera> camera;
        GLuint fbo = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
        uint64_t drawn = 0;  // the frame it was last drawn in
    };
    std::vector<CachedView> cachedViews_;
    std::vector<Item> orderedItems_;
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

    GLint shadowViewProj_ = -1;
    struct SkyUniforms {
        GLint invViewProj = -1, top = -1, horizon = -1, ground = -1;
    } sky_;
};

}  // namespace trayek
