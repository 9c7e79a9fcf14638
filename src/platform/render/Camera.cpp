/*
 * Converts points between world, viewport and screen space, makes rays and builds the view and
 * projection matrices, reading the transform and lens fields afresh on each call. HalfExtent
 * supplies the view's half-size to the mapping, its inverse and the rays, while TargetSize brings
 * in the pixels of the texture or screen. Screen conversions chain through viewport positions, so
 * a change to the viewport mapping reaches them too. The camera lookups at the end depend on
 * RenderWorld and cope with there being none.
 */
#include "platform/render/Camera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_ENUM(CameraClearFlags, {{"Skybox", CameraClearFlags::Skybox},
                                 {"SolidColor", CameraClearFlags::SolidColor},
                                 {"Depth", CameraClearFlags::Depth},
                                 {"Nothing", CameraClearFlags::Nothing}});

REGISTER_COMPONENT(Camera, Component)
    .Field("fieldOfView", &Camera::fieldOfView)
    .Field("nearClipPlane", &Camera::nearClipPlane)
    .Field("farClipPlane", &Camera::farClipPlane)
    .Field("depth", &Camera::depth)
    .Field("cullingMask", &Camera::cullingMask)
    .Field("clearFlags", &Camera::clearFlags)
    .Field("backgroundColor", &Camera::backgroundColor)
    .Field("orthographic", &Camera::orthographic)
    .Field("orthographicSize", &Camera::orthographicSize)
    .Field("rect", &Camera::rect)
    .Field("layerCullDistances", &Camera::layerCullDistances)
    .Field("layerCullSpherical", &Camera::layerCullSpherical)
    .Field("targetTexture", &Camera::targetTexture);

namespace {
// The size in pixels of what the camera draws into: its texture, or the screen.
glm::vec2 TargetSize(const Camera& c) {
    // A texture without a positive width and height is passed over, and the screen's size is used.
    if (c.targetTexture && c.targetTexture->width > 0 && c.targetTexture->height > 0)
        return {float(c.targetTexture->width), float(c.targetTexture->height)};
    return {float(Screen::width()), float(Screen::height())};
}
}  // namespace

float Camera::aspect() const {
    // Zero or less means no override. Otherwise the rectangle's share of the target counts: half
    // the width of 1920×1080 gives 960 / 1080, about 0.89. An empty area yields 1 instead of
    // dividing by zero.
    if (aspect_ > 0) return aspect_;
    glm::vec2 size = TargetSize(*this) * glm::vec2(rect.z, rect.w);
    return size.y > 0 && size.x > 0 ? size.x / size.y : 1.0f;
}

int Camera::pixelWidth() const { return int(std::lround(TargetSize(*this).x * rect.z)); }
int Camera::pixelHeight() const { return int(std::lround(TargetSize(*this).y * rect.w)); }

float Camera::LayerCullDistance(int layer) const {
    float d =
        layer >= 0 && size_t(layer) < layerCullDistances.size() ? layerCullDistances[size_t(layer)] : 0.0f;
    // With a far plane of 1000, a layer set to 200 is cut at 200, but one set to 1500, to 0 or
    // missing from the list is cut at 1000.
    return d > 0 && d < farClipPlane ? d : farClipPlane;
}

glm::vec2 Camera::HalfExtent() const {
    float a = aspect();
    if (orthographic) return {orthographicSize * a, orthographicSize};
    // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value. A
    // field of view of 60 gives tan(30°), about 0.577, as the half-height at one metre.
    float t = std::tan(std::clamp(fieldOfView, 0.001f, 179.9f) * Mathf::Deg2Rad * 0.5f);
    return {t * a, t};
}

// A perspective projection needs a near plane above zero, whereas an orthographic one may start at
// or behind the camera. FarPlane builds on this value to keep a gap between the two, since the
// projection divides by their difference.
float Camera::NearPlane() const { return orthographic ? nearClipPlane : std::max(nearClipPlane, 0.001f); }
float Camera::FarPlane() const { return std::max(farClipPlane, NearPlane() + 0.001f); }

Camera::ViewportMap Camera::ViewportMapping() const {
    const Transform& t = transform();
    return {glm::conjugate(t.rotation()), t.position(), HalfExtent(), orthographic};
}

glm::vec3 Camera::ViewportMap::Map(const glm::vec3& world) const {
    glm::vec3 q = inverseRotation * (world - position);
    if (orthographic) return {0.5f + 0.5f * q.x / half.x, 0.5f + 0.5f * q.y / half.y, q.z};
    // A point in the camera's own plane has no projection; it goes very far out on its side.
    float z = std::abs(q.z) < 1e-7f ? (q.z < 0 ? -1e-7f : 1e-7f) : q.z;
    // Behind the camera the negative z mirrors x and y, so a point there can still land within
    // 0..1; the returned z, left unclamped, tells the two cases apart.
    return {0.5f + 0.5f * q.x / (z * half.x), 0.5f + 0.5f * q.y / (z * half.y), q.z};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const { return ViewportMapping().Map(world); }

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    const Transform& t = transform();
    glm::vec2 h = HalfExtent();
    // Undoes the perspective division in Map: the view widens in proportion to depth, so the
    // offset is scaled by z. An orthographic view has the same width at every depth.
    float k = orthographic ? 1.0f : v.z;
    glm::vec3 q((v.x - 0.5f) * 2.0f * h.x * k, (v.y - 0.5f) * 2.0f * h.y * k, v.z);
    return t.position() + t.rotation() * q;
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    glm::vec2 size = TargetSize(*this);
    return {(rect.x + v.x * rect.z) * size.x, (rect.y + v.y * rect.w) * size.y, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    glm::vec2 size = TargetSize(*this);
    float w = rect.z * size.x, h = rect.w * size.y;
    // A rectangle without width or height has no inverse mapping, so that coordinate becomes 0.
    return {w > 0 ? (s.x - rect.x * size.x) / w : 0.0f, h > 0 ? (s.y - rect.y * size.y) / h : 0.0f, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& v) const {
    const Transform& t = transform();
    glm::vec2 h = HalfExtent();
    glm::vec2 offset((v.x - 0.5f) * 2.0f * h.x, (v.y - 0.5f) * 2.0f * h.y);
    float n = NearPlane();
    if (orthographic) return Ray(t.position() + t.rotation() * glm::vec3(offset, n), t.forward());
    // With z at 1, scaling by n puts the origin exactly on the near plane, and the same vector
    // unscaled serves as the direction.
    glm::vec3 through(offset, 1.0f);
    return Ray(t.position() + t.rotation() * (through * n), t.rotation() * through);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    glm::mat4 flipZ(1.0f);
    flipZ[2][2] = -1.0f;
    // Read from right to left: move the camera to the origin, undo its rotation, then flip z. The
    // flip must come last because it acts on the camera's own forward axis.
    return flipZ * glm::mat4_cast(glm::conjugate(t.rotation())) *
           glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        glm::vec2 h = HalfExtent();
        return glm::orthoRH_NO(-h.x, h.x, -h.y, h.y, NearPlane(), FarPlane());
    }
    // Uses the same field-of-view clamp as HalfExtent, so that drawn pixels and mapped points
    // agree; change both together.
    return glm::perspectiveRH_NO(std::clamp(fieldOfView, 0.001f, 179.9f) * Mathf::Deg2Rad, aspect(),
                                 NearPlane(), FarPlane());
}

Camera* Camera::main() {
    RenderWorld* w = RenderWorld::Find();
    if (!w) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : w->cameras()) {
        if (!c->CompareTag("MainCamera")) continue;
        if (!best || c->depth < best->depth ||
            (c->depth == best->depth && c->CreationOrder() < best->CreationOrder()))
            best = c;
    }
    return best;
}

const std::vector<Camera*>& Camera::allCameras() {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<Camera*> none;
    RenderWorld* w = RenderWorld::Find();
    return w ? w->SortedCameras() : none;
}

}  // namespace trayek
