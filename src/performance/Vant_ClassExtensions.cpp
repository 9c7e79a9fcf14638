/*
 * Free-standing helpers for distances, visibility, easing curves, lines and nearest-object
 * searches. They keep no state between calls apart from a table of two-digit strings that is built
 * once. The visibility tests range from a single point in viewport coordinates to a physics line
 * cast and a frustum check on the whole box, so they can disagree about the same object.
 */
#include "performance/Vant_ClassExtensions.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraViewCheck.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace trayek;

namespace {

constexpr float kPi = 3.14159265358979f;

// The weight is clamped, so the curves built on this stay between start and end, unlike the public
// Lerp.
float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The box point nearest to p: p itself when it lies inside.
glm::vec3 ClosestPointOnBox(const Bounds& b, const glm::vec3& p) { return glm::clamp(p, b.min(), b.max()); }

// Accepts points up to a tenth of the view outside its edges: x = 1.05 passes and x = 1.2 does
// not. The depth must exceed 0.5.
bool InsideLooseView(const glm::vec3& v) {
    return v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f && v.z > 0.5f;
}

}  // namespace

// The table is filled on the first call and then shared; index 7 holds "07" and index 42 holds
// "42".
const std::array<std::string, 100>& Vant_ClassExtensions::stringsFrom00To99() {
    static const std::array<std::string, 100> strings = [] {
        std::array<std::string, 100> s;
        for (int i = 0; i < 100; ++i) s[size_t(i)] = {char('0' + i / 10), char('0' + i % 10)};
        return s;
    }();
    return strings;
}

float Vant_ClassExtensions::GetDistanceFast(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(b - a);
}
float Vant_ClassExtensions::GetDistanceFast(const glm::vec2& a, const glm::vec2& b) {
    return glm::length(b - a);
}
float Vant_ClassExtensions::GetDistanceFast(float f1, float f2) { return std::fabs(f2 - f1); }

// Returns the squared diagonal of the box, rounded up, as a cheap measure of size: a box of 2 × 3
// × 6 gives 4 + 9 + 36 = 49.
int Vant_ClassExtensions::GetBoundsVolume(const Bounds& bounds) {
    const glm::vec3 s = bounds.size;
    // Summed in double so a huge box saturates instead of overflowing the int.
    const double sq = double(s.x) * s.x + double(s.y) * s.y + double(s.z) * s.z;
    // Narrowing to float first drops tiny excesses, so 49.0000001 gives 49 and not 50.
    const double up = std::ceil(double(float(sq)));
    // Written as a negated comparison so that NaN also ends here; converting it to int would be
    // undefined.
    if (!(up < double(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return int(up);
}

bool Vant_ClassExtensions::IsVisibleFromViewport(const glm::vec3& point, const Camera& camera) {
    const glm::vec3 v = camera.WorldToViewportPoint(point);
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}

// Tests one point, the one in the box nearest to the camera, against the loose view.
bool Vant_ClassExtensions::IsVisibleFromViewport(const Bounds& bounds, const Camera& camera) {
    const glm::vec3 p = ClosestPointOnBox(bounds, camera.transform().position());
    return InsideLooseView(camera.WorldToViewportPoint(p));
}

bool Vant_ClassExtensions::IsVisibleFromViewport(const GameObject& object, const Camera& camera) {
    return InsideLooseView(camera.WorldToViewportPoint(object.transform().position()));
}

uint32_t Vant_ClassExtensions::DefaultRaycastLayers() {
    return LayerMask::Everything & ~LayerMask::GetMask("Ignore Raycast");
}

bool Vant_ClassExtensions::IsHiddenBehind(const glm::vec3& point, const Camera& camera) {
    return Physics::Linecast(camera.transform().position(), point, DefaultRaycastLayers());
}

bool Vant_ClassExtensions::IsHiddenBehind(const Bounds& bounds, const Camera& camera) {
    const glm::vec3 eye = camera.transform().position();
    RaycastHit hit;
    if (!Physics::Linecast(eye, ClosestPointOnBox(bounds, eye), hit, DefaultRaycastLayers())) return false;
    if (!hit.collider) return false;
    // What blocks the line must be larger than the box to hide it. A collider with the same
    // bounds, such as the object's own, therefore does not count.
    return GetBoundsVolume(bounds) < GetBoundsVolume(hit.collider->bounds());
}

bool Vant_ClassExtensions::BoundsIsVisibleFromPlanes(const Bounds& bounds, const Camera& camera) {
    return CameraViewCheck(camera).InFrustum(bounds);
}

glm::vec3 Vant_ClassExtensions::BoundsClosestPoint(const Bounds& bounds, const glm::vec3& point) {
    return NearestPoint(bounds.min(), bounds.max(), point);
}

bool Vant_ClassExtensions::BoundsIntersectVector(const Bounds& bounds, const glm::vec3& origin,
                                                 const glm::vec3& direction) {
    // Slab test along the ray's half-line.
    const glm::vec3 lo = bounds.min(), hi = bounds.max();
    // Starting at 0 rules out boxes behind the origin, while an origin inside the box counts as a
    // hit.
    float tNear = 0, tFar = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces can hit only if it starts between them, and
        // dividing by its near-zero component would be useless.
        if (std::fabs(direction[a]) < 1e-12f) {
            if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
            continue;
        }
        float t0 = (lo[a] - origin[a]) / direction[a];
        float t1 = (hi[a] - origin[a]) / direction[a];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        // The ray must be inside all three slabs at once: if it is within x for t from 2 to 4 and
        // within y from 5 to 7, it misses.
        if (tNear > tFar) return false;
    }
    return true;
}

// Eases in and out: a quarter of the way from 0 to 100 gives 15.6.
float Vant_ClassExtensions::Hermite(float start, float end, float value) {
    return Lerp01(start, end, value * value * (3.0f - 2.0f * value));
}

// Starts fast and slows towards the end; halfway from 0 to 100 it is at 70.7, where Coserp is at
// 29.3.
float Vant_ClassExtensions::Sinerp(float start, float end, float value) {
    return Lerp01(start, end, std::sin(value * kPi * 0.5f));
}

float Vant_ClassExtensions::Coserp(float start, float end, float value) {
    return Lerp01(start, end, 1.0f - std::cos(value * kPi * 0.5f));
}

// The shaped weight is not clamped, so the curve overshoots and settles back: halfway from 0 to
// 100 it is already near 105, yet it ends exactly at 100.
float Vant_ClassExtensions::Berp(float start, float end, float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float shaped = (v + std::sin(v * kPi * (2.5f * v * v * v + 0.2f)) * std::pow(1.0f - v, 2.2f)) *
                         (1.0f + 1.2f * (1.0f - v));
    return start + (end - start) * shaped;
}

float Vant_ClassExtensions::SmoothStep(float x, float min, float max) {
    // A zero-width range is a step at min.
    if (max == min) return x < min ? 0.0f : 1.0f;
    // The ordered clamp bounds let a reversed range work: with min 10 and max 0, x = 7.5 gives u =
    // 0.25.
    const float u = (std::clamp(x, std::min(min, max), std::max(min, max)) - min) / (max - min);
    return 3.0f * u * u - 2.0f * u * u * u;
}

// The value is not clamped, so 1.5 between 0 and 10 gives 15.
float Vant_ClassExtensions::Lerp(float start, float end, float value) {
    return end * value + (1.0f - value) * start;
}

// Between 0 and 1 the last factor shrinks the swings to nothing, and the absolute value turns the
// negative ones into bounces.
float Vant_ClassExtensions::Bounce(float x) {
    return std::fabs(std::sin(6.28f * (x + 1.0f) * (x + 1.0f)) * (1.0f - x));
}

// Turns the short way round for angles in degrees from 0 to 360. From 350 to 10 the difference is
// -340, so it adds 20 × value and is at 360 halfway; the result is not wrapped back.
float Vant_ClassExtensions::Clerp(float start, float end, float value) {
    const float d = end - start;
    if (d < -180.0f) return start + (360.0f - start + end) * value;
    if (d > 180.0f) return start - (360.0f - end + start) * value;
    return start + d * value;
}

bool Vant_ClassExtensions::Approx(float val, float about, float range) {
    return std::fabs(val - about) < range;
}

bool Vant_ClassExtensions::Approx(const glm::vec3& val, const glm::vec3& about, float range) {
    const glm::vec3 d = val - about;
    return glm::dot(d, d) < range * range;
}

namespace {

// t along the unit direction u from lineStart; 0 when the line has no direction.
float ProjectOnLine(const glm::vec3& lineStart, const glm::vec3& u, const glm::vec3& point) {
    // LineDirection returns a zero vector for a line without length, and the check then yields 0,
    // so both callers return lineStart.
    const float uu = glm::dot(u, u);
    return uu > 0 ? glm::dot(point - lineStart, u) / uu : 0.0f;
}

glm::vec3 LineDirection(const glm::vec3& d) {
    const float len = glm::length(d);
    return len > 0.00001f ? d / len : glm::vec3(0.0f);
}

}  // namespace

// Treats the line as endless. With a line from (0,0,0) to (10,0,0) and the point (14,3,0) it
// returns (14,0,0), where NearestPointStrict stops at (10,0,0).
glm::vec3 Vant_ClassExtensions::NearestPoint(const glm::vec3& lineStart, const glm::vec3& lineEnd,
                                             const glm::vec3& point) {
    const glm::vec3 u = LineDirection(lineEnd - lineStart);
    return lineStart + u * ProjectOnLine(lineStart, u, point);
}

glm::vec3 Vant_ClassExtensions::NearestPointStrict(const glm::vec3& lineStart, const glm::vec3& lineEnd,
                                                   const glm::vec3& point) {
    const glm::vec3 d = lineEnd - lineStart;
    const glm::vec3 u = LineDirection(d);
    return lineStart + u * std::clamp(ProjectOnLine(lineStart, u, point), 0.0f, glm::length(d));
}

float Vant_ClassExtensions::HaltonSequence(int index, int b) {
    // A base below 2 never shrinks f (base 1) or divides by zero (base 0).
    if (b < 2) return 0.0f;
    float f = 1, r = 0;
    // Mirrors the digits of the index behind the point: 6 in base 2 has the digits 0, 1, 1 from
    // the lowest, giving 0 + 0.25 + 0.125 = 0.375. An index of 0 or less gives 0.
    while (index > 0) {
        f = f / float(b);
        r = r + f * float(index % b);
        index = index / b;
    }
    return r;
}

namespace {

// A linear scan by squared distance; a later entry wins only when strictly nearer.
template <typename T>
T* Closest(std::span<T* const> items, const glm::vec3& position) {
    T* best = nullptr;
    float bestSq = std::numeric_limits<float>::infinity();
    for (T* item : items) {
        if (!item) continue;
        const glm::vec3 d = item->transform().position() - position;
        const float sq = glm::dot(d, d);
        // The first non-null item is taken whatever its distance, so null comes back only when
        // there is no such item.
        if (!best || sq < bestSq) best = item, bestSq = sq;
    }
    return best;
}

}  // namespace

GameObject* Vant_ClassExtensions::FindClosestObject(std::span<GameObject* const> objects,
                                                    const glm::vec3& position) {
    return Closest(objects, position);
}

Renderer* Vant_ClassExtensions::FindClosestRenderer(std::span<Renderer* const> renderers,
                                                    const glm::vec3& position) {
    return Closest(renderers, position);
}
