#pragma once
// The engine's math conventions in one place, on GLM: left-handed space with +x right, +y up and
// +z forward; rotations are unit quaternions; Euler angles are degrees applied Z, then X, then Y
// (q = AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward)). A positive yaw turns +z
// toward +x (to the right) and a positive pitch tips +z down toward -y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>

namespace trayek::Mathf {

// ---- Scalars ----------------------------------------------------------------------------------

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float: `x > Epsilon` reads as "x is positive". Tolerant comparisons use
// Approximately.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);  // clamped to [0, 1]; 0 when a == b
// Wraps t into [0, length); a length that is not positive gives 0.
float Repeat(float t, float length);
// Goes 0 → length → 0 as t grows by 2 × length.
float PingPong(float t, float length);
// The shortest signed difference target − current in degrees, in (−180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles in degrees the short way round; t clamped. The result is not wrapped.
float LerpAngle(float a, float b, float t);
// Steps current toward target by at most maxDelta, never past it (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
// As MoveTowards, for angles in degrees the short way round. Reaching the target gives target
// itself; a partial step is current ± maxDelta, not wrapped.
float MoveTowardsAngle(float current, float target, float maxDelta);
// A critically damped spring toward target that reaches it in about smoothTime seconds, never
// faster than maxSpeed and never overshooting. `velocity` is the caller's state between calls.
// A deltaTime that is not positive changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// Hermite ease between from and to (t clamped): slow at both ends.
float SmoothStep(float from, float to, float t);
// Equal within a relative tolerance of 1e-6 (and a tiny absolute one near zero).
bool Approximately(float a, float b);
float Sign(float value);  // 1 for value >= 0, else −1
// Round to the nearest whole number, halves to the even one (0.5 → 0, 1.5 → 2, 2.5 → 2). The
// *ToInt functions saturate at the int range and give 0 for NaN.
float Round(float value);
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);
// A wide whole number or a double (cut toward zero) as an int, saturating at the int range; NaN
// gives 0.
int ClampToInt(int64_t value);
int ClampToInt(double value);

// ---- Vectors ----------------------------------------------------------------------------------

inline constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 Back{0.0f, 0.0f, -1.0f};
inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Down{0.0f, -1.0f, 0.0f};
inline constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 Left{-1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 One{1.0f, 1.0f, 1.0f};

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta);
float Distance(const glm::vec3& a, const glm::vec3& b);
float Distance(const glm::vec2& a, const glm::vec2& b);
float Magnitude(const glm::vec3& v);
float Magnitude(const glm::vec2& v);
float SqrMagnitude(const glm::vec3& v);
float SqrMagnitude(const glm::vec2& v);
// Unit length, or zero for a vector too short to have a direction.
glm::vec3 Normalized(const glm::vec3& v);
glm::vec2 Normalized(const glm::vec2& v);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);
// The part of v along onNormal (any length); zero for a zero normal.
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
// The part of v in the plane through the origin with that normal.
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
// Mirrors inDirection off a surface with that normal (normalised here; a zero normal reflects
// nothing).
glm::vec3 Reflect(const glm::vec3& inDirection, const glm::vec3& normal);
glm::vec2 Reflect(const glm::vec2& inDirection, const glm::vec2& normal);
// The unsigned angle between two directions in degrees, 0..180; 0 when either is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
float Angle(const glm::vec2& from, const glm::vec2& to);
// Angle(from, to), positive when from × to points along axis: from Forward to Right about Up is +90.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// In the plane: positive from +x toward +y.
float SignedAngle(const glm::vec2& from, const glm::vec2& to);
glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b);
float Dot(const glm::vec3& a, const glm::vec3& b);
float Dot(const glm::vec2& a, const glm::vec2& b);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped to [0, 1]
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b);  // component by component
glm::vec2 Scale(const glm::vec2& a, const glm::vec2& b);
// The spring of the scalar SmoothDamp on the whole vector: the speed limit applies to its length.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);
// Closer than 1e-5 apart.
bool Approximately(const glm::vec3& a, const glm::vec3& b);

// ---- Rotations --------------------------------------------------------------------------------

inline constexpr glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};  // glm order: w, x, y, z

// Degrees about x (pitch), y (yaw), z (roll), applied Z, then X, then Y.
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
// The Euler angles of q in degrees, each in [0, 360), with x kept in −90..90 (written mod 360), so
// Euler(EulerAngles(q)) is q. Looking straight up or down (x = ±90) puts all turning into y and
// gives z = 0.
glm::vec3 EulerAngles(const glm::quat& q);
// Degrees about axis (normalised here; a zero axis gives Identity).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The rotation whose +z looks along forward with +y as close to up as possible. A zero forward
// gives Identity; a forward along up (or a zero up) pitches straight from Forward to it, keeping
// the heading 0 (Up gives Euler(−90, 0, 0), Down Euler(90, 0, 0)).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
// The shortest rotation taking the direction from onto to. Opposite directions turn 180 about the
// axis square to from that is closest to Up (Right when from lies along Up); a zero vector gives
// Identity.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// The angle in degrees (0..180) of the rotation that takes a onto b.
float Angle(const glm::quat& a, const glm::quat& b);
// Turns from toward to by at most maxDegreesDelta, never past it (negative turns away).
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
// Spherical interpolation the short way round; t clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
glm::quat Inverse(const glm::quat& q);
glm::quat Normalize(const glm::quat& q);  // Identity for a zero quaternion
// The same rotation within 1e-3 degrees (q and −q are the same rotation).
bool Approximately(const glm::quat& a, const glm::quat& b);
// The heading of q in degrees, [0, 360): the yaw of its Euler angles, i.e. where its forward points
// on the ground (taken from its up when it looks straight up or down).
float Yaw(const glm::quat& q);
// Only the heading of q, as a turn about +y (for look-at that must stay upright).
glm::quat YawOnly(const glm::quat& q);
// The turn about +y that heads +z along direction on the ground; Identity for a vertical or zero
// direction.
glm::quat LookRotationYaw(const glm::vec3& direction);

// ---- Matrices ---------------------------------------------------------------------------------

// translate(position) * rotate(rotation) * scale(scale): a point is scaled, then rotated, then
// moved. A hierarchy composes as world = parent * local.
glm::mat4 Matrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
// Splits a TRS matrix back into its parts. A mirrored matrix puts the mirror into scale.x; a zero
// scale axis keeps whatever rotation the other axes define. Shear, which a parent's non-uniform
// scale can give a rotated child, is lost.
void Decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);
glm::vec3 MultiplyPoint(const glm::mat4& m, const glm::vec3& point);       // with translation
glm::vec3 MultiplyVector(const glm::mat4& m, const glm::vec3& direction);  // without translation

}  // namespace trayek::Mathf
