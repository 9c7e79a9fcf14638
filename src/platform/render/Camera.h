#pragma once
// A view into the world: where it looks from (its object's position and rotation; it looks along
// its +z), how wide, how near and how far it sees, and which layers. Several cameras draw in
// order of depth (the sky camera first, then the driving camera, then the minimap into its
// texture). Each layer may be cut off nearer than the far plane (layerCullDistances; 0 keeps
// the far plane).
//
// Viewport positions run 0..1 from the bottom-left of the camera's rectangle; their z is the
// distance in front of the camera along its forward axis (negative behind it). Screen positions
// are pixels from the bottom-left of the screen.
//
// ViewMatrix() and ProjectionMatrix() are ready for OpenGL: the view matrix turns the world into
// GL's right-handed eye space looking down −z (it flips z, which also turns the left-handed world
// into a right-handed one), and the projection maps that to GL clip space (depth −1 near .. 1 far).
// The flip keeps screen positions as seen, so the engine's clockwise front faces stay clockwise on
// screen: draw with glFrontFace(GL_CW).
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderListed.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace trayek {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public RenderListed<Camera> {
public:
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;       // lower draws first
    int cullingMask = -1;  // layers drawn; all by default
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in metres
    glm::vec4 rect{0, 0, 1, 1};  // x, y, width, height on the screen, 0..1
    std::vector<float> layerCullDistances = std::vector<float>(kLayerCount, 0.0f);
    bool layerCullSpherical = false;         // cut-off by straight distance rather than depth
    std::shared_ptr<Texture> targetTexture;  // draws into this texture instead of the screen

    Camera() = default;
    Camera(const Camera&) = default;

    // Width over height of what it draws into (the screen's rectangle or its texture), unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Where `layer` is cut off: its cull distance when set and nearer than the far plane.
    float LayerCullDistance(int layer) const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The camera's placement and lens taken once, to map many points exactly as
    // WorldToViewportPoint does without walking the transform for each.
    struct ViewportMap {
        glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
        glm::vec2 half{1.0f};
        bool orthographic = false;
        glm::vec3 Map(const glm::vec3& world) const;
    };
    ViewportMap ViewportMapping() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // z of the argument is the distance in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point (z of the argument is ignored).
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // The enabled camera tagged "MainCamera" of lowest depth (the first made among equals); none
    // when there is none.
    static Camera* main();
    // Every enabled camera in drawing order (depth, then creation).
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return int(allCameras().size()); }

private:
    // The view's half-size at one metre in front: tan(fov / 2) × aspect and tan(fov / 2); for an
    // orthographic camera the half-size itself.
    glm::vec2 HalfExtent() const;
    float NearPlane() const;
    float FarPlane() const;

    float aspect_ = 0;  // 0: from the target
};

}  // namespace trayek
