#pragma once
// The small math and visibility toolbox of the occlusion and level-of-detail systems: distances,
// box volumes, point and box view tests against a camera, interpolation curves, nearest points on
// lines, a low-discrepancy sequence and closest-object searches. Everything is pure apart from the
// camera projections and the physics line tests named below. Angles are in degrees.
#include "platform/engine/GameObject.h"
#include "platform/physics/Bounds.h"

#include <glm/glm.hpp>

#include <array>
#include <span>
#include <string>

namespace trayek {
class Camera;
class Renderer;
}  // namespace trayek

class Vant_ClassExtensions {
public:
    // "00" to "99": two-digit labels without formatting each frame.
    static const std::array<std::string, 100>& stringsFrom00To99();

    static float GetDistanceFast(const glm::vec3& a, const glm::vec3& b);
    static float GetDistanceFast(const glm::vec2& a, const glm::vec2& b);
    static float GetDistanceFast(float f1, float f2);

    // The squared length of the box's size, rounded up; saturates at the largest int.
    static int GetBoundsVolume(const trayek::Bounds& bounds);

    // The point lies strictly inside the camera's view and in front of it (screen edges count as
    // outside).
    static bool IsVisibleFromViewport(const glm::vec3& point, const trayek::Camera& camera);
    // Loose test of a box: the box's point nearest the camera projects within a tenth of the screen
    // beyond each edge and lies more than half a metre in front.
    static bool IsVisibleFromViewport(const trayek::Bounds& bounds, const trayek::Camera& camera);
    // The same margins for an object's position.
    static bool IsVisibleFromViewport(const trayek::GameObject& object, const trayek::Camera& camera);

    // Any collider of the default ray layers between the camera and the point.
    static bool IsHiddenBehind(const glm::vec3& point, const trayek::Camera& camera);
    // A collider bigger than the box between the camera and the box's point nearest the camera.
    static bool IsHiddenBehind(const trayek::Bounds& bounds, const trayek::Camera& camera);

    // The box touches the camera's six frustum planes.
    static bool BoundsIsVisibleFromPlanes(const trayek::Bounds& bounds, const trayek::Camera& camera);
    // The projection of the point on the line through the box's min and max corners (it can lie
    // outside the box).
    static glm::vec3 BoundsClosestPoint(const trayek::Bounds& bounds, const glm::vec3& point);
    // The ray from origin along direction hits the box (an origin inside counts).
    static bool BoundsIntersectVector(const trayek::Bounds& bounds, const glm::vec3& origin,
                                      const glm::vec3& direction);

    // Interpolation curves; the t of all but Lerp is clamped to 0..1.
    static float Hermite(float start, float end, float value);
    static float Sinerp(float start, float end, float value);
    static float Coserp(float start, float end, float value);
    static float Berp(float start, float end, float value);
    static float SmoothStep(float x, float min, float max);
    static float Lerp(float start, float end, float value);
    static float Bounce(float x);
    // Angles along the short way round; the result is not wrapped into 0..360.
    static float Clerp(float start, float end, float value);

    static bool Approx(float val, float about, float range);
    static bool Approx(const glm::vec3& val, const glm::vec3& about, float range);

    // Nearest point on the infinite line through the two points, and on the segment between them.
    // Two points closer than 0.00001 make no line: the answer is lineStart.
    static glm::vec3 NearestPoint(const glm::vec3& lineStart, const glm::vec3& lineEnd,
                                  const glm::vec3& point);
    static glm::vec3 NearestPointStrict(const glm::vec3& lineStart, const glm::vec3& lineEnd,
                                        const glm::vec3& point);

    // The radical inverse of index in base b: 1..4 in base 2 give 0.5, 0.25, 0.75, 0.125. An index
    // of 0 or less, or a base below 2, gives 0.
    static float HaltonSequence(int index, int b);

    // The entry nearest to position (the first among equals); none for an empty list. Entries that
    // are none are skipped.
    static trayek::GameObject* FindClosestObject(std::span<trayek::GameObject* const> objects,
                                                 const glm::vec3& position);
    static trayek::Renderer* FindClosestRenderer(std::span<trayek::Renderer* const> renderers,
                                                 const glm::vec3& position);

    // The physics layers the line tests see: every layer but "Ignore Raycast".
    static uint32_t DefaultRaycastLayers();
};
