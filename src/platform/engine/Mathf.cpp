/*
 * Scalar, vector, rotation and matrix math on GLM, holding no state between calls: the spring's
 * velocity lives with the caller. The vec2 and vec3 overloads of the longer vector routines
 * forward to shared templates, and the scalar spring runs through the same one as a vec1. Angle
 * work rests on Repeat, and reading angles out of a quaternion goes through EulerDegrees, in
 * double with one rounding to float at the end. Many degenerate inputs are answered with an exact
 * Zero or Identity, which callers here test with ==, so those returns must stay exact.
 */
#include "platform/engine/Mathf.h"

#include <glm/ext/vector_float1.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace trayek::Mathf {

namespace {

constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;
// Below this length a vector has no usable direction.
constexpr float kDirectionEpsilon = 1e-5f;

// Ties to even, independent of the floating-point rounding mode; done in double so that values just
// below a half (0.49999997) do not round up on the addition.
double RoundHalfEven(double value) {
    double r = std::floor(value + 0.5);
    // A difference of exactly 0.5 marks a tie that floor has rounded up; an odd result then steps
    // back: 2.5 gives 3, then 2, while 3.5 stays 4. The remainder of a negative odd number is -1,
    // hence the test against 0 and not 1.
    if (r - value == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;
    return r;
}

// Wraps degrees into [0, 360); the float result of a tiny negative angle would otherwise be 360.
float Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    // The zero test also turns a negative zero into a plain one.
    return (f >= 360.0f || f == 0.0f) ? 0.0f : f;
}

template <typename V>
V MoveTowardsT(const V& current, const V& target, float maxDistanceDelta) {
    V delta = target - current;
    float distance = glm::length(delta);
    // The separate zero test matters for a negative step, where 0 <= maxDistanceDelta fails and
    // the division below would be 0 / 0.
    if (distance == 0.0f || distance <= maxDistanceDelta) return target;
    return current + delta / distance * maxDistanceDelta;
}

template <typename V>
V NormalizedT(const V& v) {
    float length = glm::length(v);
    // A NaN length fails the comparison too and gives zero.
    return length > kDirectionEpsilon ? v / length : V(0.0f);
}

template <typename V>
V ClampMagnitudeT(const V& v, float maxLength) {
    // Written as a negated test so that a NaN limit also gives zero.
    if (!(maxLength > 0.0f)) return V(0.0f);
    float sqrLength = glm::dot(v, v);
    // Comparing squares saves the root and returns a short enough vector bit for bit unchanged. An
    // infinite limit always ends here.
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

template <typename V>
V ReflectT(const V& inDirection, const V& normal) {
    V n = NormalizedT(normal);
    // Takes away the part along n twice: (1, -1) off the normal (0, 1) has dot -1 and becomes (1,
    // 1).
    return inDirection - 2.0f * glm::dot(n, inDirection) * n;
}

template <typename V>
V SmoothDampT(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    // Critically damped spring integrated with a Padé approximation of exp(-omega * dt).
    smoothTime = std::max(0.0001f, smoothTime);
    // With smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and decay about 0.670. From rest
    // at 0 toward 10, change is -10 and temp -4, so output is 10 - 14 * 0.670, about 0.62, and
    // velocity about 10.7.
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // The crossing test below needs the caller's target, since target itself is pulled closer when
    // the speed limit bites.
    V originalTarget = target;
    // The speed limit works by capping the distance the spring sees: maxSpeed 4 with smoothTime
    // 0.5 lets it see at most 2 units.
    V change = ClampMagnitudeT(V(current - target), maxSpeed * smoothTime);
    target = current - change;
    // Must be computed before velocity is overwritten, as both the new velocity and the output
    // build on the old one.
    V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;
    // Never pass the target: if this step crossed it, land on it and stop.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = V(0.0f);
    }
    return output;
}

// Euler angles in degrees of the rotation matrix Ry(y) * Rx(x) * Rz(z), where
// m[r][c] = (row r, column c): m12 = -sin x, (m02, m22) = cos x (sin y, cos y),
// (m10, m11) = cos x (sin z, cos z).
glm::dvec3 EulerDegrees(const glm::quat& rotation) {
    glm::dquat q(rotation);
    double n = glm::length(q);
    // Tested before the division; any other length is divided out, so the input need not be a unit
    // quaternion.
    if (n == 0.0) return glm::dvec3(0.0);
    q /= n;
    double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    // This is |cos x|, never negative, which keeps x within -90..90. Using atan2 with it stays
    // accurate near the poles, where asin would not.
    double cosX = std::hypot(m02, m22);
    double x = std::atan2(-m12, cosX);
    double y, z;
    // Near the poles both arguments of each atan2 shrink to rounding noise, so y and z could come
    // out as anything.
    if (cosX > 1e-6) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down only y ± z is defined: give it all to y.
        z = 0.0;
        // With z = 0 the matrix has m00 = cos y and m20 = -sin y. Angles (90, 30, 10) therefore
        // read back as (90, 20, 0), and with x = -90 the y would be 40.
        y = std::atan2(-m20, m00);
    }
    return glm::dvec3(x, y, z) * kRad2DegD;
}

}  // namespace

// ---- Scalars ----------------------------------------------------------------------------------

float Clamp(float value, float min, float max) {
    // A NaN value fails both tests and is returned as it is.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Avoids 0 / 0. A descending range works as well: from 10 to 0, the value 2.5 gives -7.5 / -10
    // = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike a truncating remainder, carries negative t upward: -30 with length 360 gives
    // 330.
    float r = t - std::floor(t / length) * length;
    if (r < 0.0f) r += length;
    // Rounding can land exactly on length, for example for a tiny negative t, and the range
    // excludes it.
    return r >= length ? 0.0f : r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = Repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, and t = -1 wraps to 5 and gives 1.
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, so the result is -20. Exactly 180 stays
    // positive.
    return d > 180.0f ? d - 360.0f : d;
}

// Halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    // When current equals target and maxDelta is negative, Sign(0) = 1 picks the direction: 5
    // toward 5 by -2 gives 3. The vector overloads return target there.
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) return target;
    // Aims at the unwrapped target so that the scalar step goes the short way: 350 toward 10 by 15
    // gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    glm::vec1 v(velocity);
    glm::vec1 out = SmoothDampT(glm::vec1(current), glm::vec1(target), v, smoothTime, maxSpeed, deltaTime);
    // The template updates the vec1 copy, so the new velocity has to be written back to the
    // caller.
    velocity = v.x;
    return out.x;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³: 0.25 becomes 0.0625 * 2.5 = 0.15625.
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

bool Approximately(float a, float b) {
    // The comparison is strict, so the absolute term is what makes 0 equal to 0. At 1000 the
    // tolerance is about 0.001. Two equal infinities compare false, as their difference is NaN.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * Epsilon);
}

// Negative zero counts as >= 0 and gives 1; NaN gives -1.
float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float Round(float value) { return static_cast<float>(RoundHalfEven(value)); }

int RoundToInt(float value) { return ClampToInt(RoundHalfEven(value)); }

int FloorToInt(float value) { return ClampToInt(std::floor(static_cast<double>(value))); }

int CeilToInt(float value) { return ClampToInt(std::ceil(static_cast<double>(value))); }

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

int ClampToInt(double value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it, as it
    // is for values outside the int range.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// ---- Vectors ----------------------------------------------------------------------------------

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    return MoveTowardsT(current, target, maxDistanceDelta);
}
glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta) {
    return MoveTowardsT(current, target, maxDistanceDelta);
}

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(b - a); }
float Distance(const glm::vec2& a, const glm::vec2& b) { return glm::length(b - a); }
float Magnitude(const glm::vec3& v) { return glm::length(v); }
float Magnitude(const glm::vec2& v) { return glm::length(v); }
float SqrMagnitude(const glm::vec3& v) { return glm::dot(v, v); }
float SqrMagnitude(const glm::vec2& v) { return glm::dot(v, v); }
glm::vec3 Normalized(const glm::vec3& v) { return NormalizedT(v); }
glm::vec2 Normalized(const glm::vec2& v) { return NormalizedT(v); }
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }

glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < kDirectionEpsilon * kDirectionEpsilon) return Zero;
    // Dividing by the squared length stands in for normalising: (3, 4, 0) onto (2, 0, 0) is 6 / 4
    // times the normal, (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    return v - Project(v, planeNormal);
}

glm::vec3 Reflect(const glm::vec3& inDirection, const glm::vec3& normal) {
    return ReflectT(inDirection, normal);
}
glm::vec2 Reflect(const glm::vec2& inDirection, const glm::vec2& normal) {
    return ReflectT(inDirection, normal);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    // atan2 of |a×b| and a·b stays accurate for nearly parallel vectors, where acos does not.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

float Angle(const glm::vec2& from, const glm::vec2& to) { return std::fabs(SignedAngle(from, to)); }

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    // Only the sign taken from axis matters, not its length. Opposite directions, or an axis
    // square to the cross product, give 0 there and so a positive angle.
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

float SignedAngle(const glm::vec2& from, const glm::vec2& to) {
    // The z part of the 3D cross product, positive for a turn from +x toward +y.
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(cross, glm::dot(from, to)) * Rad2Deg;
}

glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }
float Dot(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a, b); }
float Dot(const glm::vec2& a, const glm::vec2& b) { return glm::dot(a, b); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b) { return a * b; }
glm::vec2 Scale(const glm::vec2& a, const glm::vec2& b) { return a * b; }

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(const glm::vec3& a, const glm::vec3& b) {
    return SqrMagnitude(a - b) < kDirectionEpsilon * kDirectionEpsilon;
}

// ---- Rotations --------------------------------------------------------------------------------

glm::quat Euler(const glm::vec3& degrees) {
    glm::dvec3 r = glm::dvec3(degrees) * kDeg2RadD;
    // The rightmost factor acts first. The product is formed in double and rounded to float once,
    // on return.
    glm::dquat q = glm::angleAxis(r.y, glm::dvec3(0, 1, 0)) * glm::angleAxis(r.x, glm::dvec3(1, 0, 0)) *
                   glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
    return glm::quat(q);
}

glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }

glm::vec3 EulerAngles(const glm::quat& q) {
    glm::dvec3 e = EulerDegrees(q);
    return glm::vec3(Wrap360(e.x), Wrap360(e.y), Wrap360(e.z));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 n = Normalized(axis);
    if (n == Zero) return Identity;
    return glm::angleAxis(degrees * Deg2Rad, n);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = Normalized(forward);
    if (f == Zero) return Identity;
    glm::vec3 right = glm::cross(up, f);
    float rightLength = glm::length(right);
    // The cross product grows with the length of up, so the limit grows with it to test the same
    // angle; the floor of 1 catches a zero up.
    if (rightLength < kDirectionEpsilon * std::max(glm::length(up), 1.0f)) {
        // No up to keep: pitch straight there from the current heading-0 forward.
        return FromToRotation(Forward, f);
    }
    right /= rightLength;
    // Columns are where Right, Up and Forward end up; cross(Up, Forward) = Right in this space.
    glm::mat3 basis(right, glm::cross(f, right), f);
    // right and f are unit length and square to each other, so their cross product needs no
    // normalising and the columns form a pure rotation.
    return Normalize(glm::quat_cast(basis));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = Normalized(from);
    glm::vec3 b = Normalized(to);
    if (a == Zero || b == Zero) return Identity;
    float d = glm::dot(a, b);
    // For nearly opposite directions both 1 + d and the cross product below vanish, leaving no
    // usable axis.
    if (d < -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(a, Up);
        // When from lies along Up the first cross product is about zero, so Right takes the place
        // of Up.
        if (glm::length(axis) < 1e-3f) axis = glm::cross(a, Right);
        // A half turn about any axis square to a; prefer one lying in the plane of a and Up.
        axis = glm::normalize(glm::cross(axis, a));
        // w is the cosine of half the angle, 0 for a half turn, and the axis fills the rest.
        return glm::quat(0.0f, axis.x, axis.y, axis.z);
    }
    // Half-way quaternion: (1 + cos θ, a × b) normalises to the rotation by θ about a × b.
    glm::vec3 c = glm::cross(a, b);
    return Normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    glm::quat d = glm::inverse(Normalize(a)) * Normalize(b);
    float s = glm::length(glm::vec3(d.x, d.y, d.z));
    // The absolute value treats q and -q as one rotation and keeps the result within 0..180.
    return 2.0f * std::atan2(s, std::fabs(d.w)) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // The zero test prevents a division by zero when maxDegreesDelta is negative.
    if (angle == 0.0f || angle <= maxDegreesDelta) return to;
    // With 90 degrees between them, a step of 30 is t = 1/3. A negative step gives a negative t,
    // which is why the unclamped form is used.
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat qa = Normalize(a);
    glm::quat qb = Normalize(b);
    float cosTheta = glm::dot(qa, qb);
    if (cosTheta < 0.0f) {
        // Negating keeps the same rotation but puts it on the near side, so the blend takes the
        // shorter arc.
        qb = -qb;
        cosTheta = -cosTheta;
    }
    // The sine below would be close to 0 here, so a straight blend replaces the division by it.
    if (cosTheta > 1.0f - 1e-6f) return Normalize(qa + (qb - qa) * t);
    float theta = std::acos(std::min(cosTheta, 1.0f));
    float s = std::sin(theta);
    return Normalize(qa * (std::sin((1.0f - t) * theta) / s) + qb * (std::sin(t * theta) / s));
}

glm::quat Inverse(const glm::quat& q) { return glm::inverse(q); }

glm::quat Normalize(const glm::quat& q) {
    float length = glm::length(q);
    // A NaN or overflowing length gives Identity as well, so rotations built here do not pass it
    // on.
    if (length == 0.0f || !std::isfinite(length)) return Identity;
    return q / length;
}

bool Approximately(const glm::quat& a, const glm::quat& b) { return Angle(a, b) < 1e-3f; }

float Yaw(const glm::quat& q) { return Wrap360(EulerDegrees(q).y); }

glm::quat YawOnly(const glm::quat& q) { return glm::angleAxis(Yaw(q) * Deg2Rad, Up); }

glm::quat LookRotationYaw(const glm::vec3& direction) {
    glm::vec2 ground(direction.x, direction.z);
    if (glm::length(ground) < kDirectionEpsilon) return Identity;
    // The arguments are x, then z, so the angle runs from +z toward +x: direction (1, 0, 0) gives
    // 90 degrees.
    return glm::angleAxis(std::atan2(ground.x, ground.y), Up);
}

// ---- Matrices ---------------------------------------------------------------------------------

glm::mat4 Matrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    // Writes the product directly: each column is a rotated axis times its scale. Normalising
    // first keeps the quaternion's length from leaking into the scale.
    glm::mat3 r = glm::mat3_cast(Normalize(rotation));
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(r[0] * scale.x, 0.0f);
    m[1] = glm::vec4(r[1] * scale.y, 0.0f);
    m[2] = glm::vec4(r[2] * scale.z, 0.0f);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

void Decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    position = glm::vec3(m[3]);
    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    scale = glm::vec3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    // Lengths are never negative, so a mirror shows only in the sign of the determinant. Flipping
    // one axis restores a proper rotation, which quat_cast needs. Scale (1, -2, 1) thus comes back
    // as (-1, 2, 1) with a half turn about z.
    if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) {
        scale.x = -scale.x;
        axes[0] = -axes[0];
    }
    const glm::vec3 unit[3] = {Right, Up, Forward};
    int present = 0;
    int first = -1;
    for (int i = 0; i < 3; ++i) {
        axes[i] = Normalized(axes[i]);
        // An axis at or below the direction limit counts as missing, though its small scale is
        // still reported.
        if (axes[i] == Zero) continue;
        ++present;
        if (first < 0) first = i;
    }
    if (present == 2) {
        // Rebuild the missing axis from the other two (x = y × z, y = z × x, z = x × y).
        for (int i = 0; i < 3; ++i) {
            if (axes[i] == Zero) axes[i] = Normalized(glm::cross(axes[(i + 1) % 3], axes[(i + 2) % 3]));
            if (axes[i] == Zero) present = 1;  // the two were parallel
        }
    }
    if (present == 0) {
        rotation = Identity;
    } else if (present == 1) {
        // One axis leaves the spin about it unknown; the shortest turn that puts it in place is
        // taken.
        rotation = FromToRotation(unit[first], axes[first]);
    } else {
        rotation = Normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
    }
}

glm::vec3 MultiplyPoint(const glm::mat4& m, const glm::vec3& point) {
    // w is dropped without a divide, so m is expected to be affine, not a projection.
    return glm::vec3(m * glm::vec4(point, 1.0f));
}

glm::vec3 MultiplyVector(const glm::mat4& m, const glm::vec3& direction) {
    return glm::vec3(m * glm::vec4(direction, 0.0f));
}

}  // namespace trayek::Mathf
