// The engine's math conventions: Euler order and signs, look rotations, angle arithmetic, the
// no-overshoot steppers and springs, and TRS matrices for the transform hierarchy.
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace M = trayek::Mathf;

namespace {

// Formats a vector for the failure messages below.
std::string Str(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Compares the length of the difference, so the tolerance bounds the whole vector and not each
// axis. A NaN result fails, because comparing it with the tolerance is false.
testing::AssertionResult VecNear(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-4f) {
    if (glm::length(got - want) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << Str(got) << ", want " << Str(want);
}

// Same rotation (q and -q alike) within a tolerance in degrees.
testing::AssertionResult QuatNear(const glm::quat& got, const glm::quat& want, float degrees = 1e-2f) {
    // The angle of the turn that leads from one rotation to the other. Comparing components
    // instead would reject q against -q, which turn every vector alike.
    float angle = M::Angle(got, want);
    if (angle <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees; got Euler " << Str(M::EulerAngles(got))
           << ", want Euler " << Str(M::EulerAngles(want));
}

// Angles equal modulo 360.
testing::AssertionResult AngleNear(float got, float want, float tolerance = 1e-3f) {
    // Goes by the short way round, so 359.9999 and 0 count as 0.0001 apart and not as nearly a
    // full turn.
    if (std::fabs(M::DeltaAngle(got, want)) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got << " degrees, want " << want;
}

}  // namespace

// ---- Scalars ----------------------------------------------------------------------------------

TEST(Mathf, ScalarFunctionsGiveKnownValues) {
    // Results are computed while the table is built; the loop only compares. LerpAngle from 350 to
    // 10 goes halfway along +20 and gives 360, not 0. PingPong(5.5, 2) has a cycle of 4, leaving
    // 1.5 on the rising side. SmoothStep at 0.25 is 0.0625 * 2.5 = 0.15625 of the range, so 1.5625
    // of 10.
    struct Case {
        const char* name;
        float got;
        float want;
    } cases[] = {
        {"DeltaAngle across 0", M::DeltaAngle(350, 10), 20},
        {"DeltaAngle backwards across 0", M::DeltaAngle(10, 350), -20},
        {"DeltaAngle half turn is +180", M::DeltaAngle(0, 180), 180},
        {"DeltaAngle -180 is +180", M::DeltaAngle(0, -180), 180},
        {"DeltaAngle over whole turns", M::DeltaAngle(720, 30), 30},
        {"DeltaAngle 540", M::DeltaAngle(0, 540), 180},
        {"Repeat above", M::Repeat(370, 360), 10},
        {"Repeat negative", M::Repeat(-10, 360), 350},
        {"Repeat exact length", M::Repeat(360, 360), 0},
        {"Repeat tiny negative stays below length", M::Repeat(-1e-8f, 360), 0},
        {"Repeat zero length", M::Repeat(5, 0), 0},
        {"PingPong start", M::PingPong(0, 2), 0},
        {"PingPong rising", M::PingPong(1, 2), 1},
        {"PingPong top", M::PingPong(2, 2), 2},
        {"PingPong falling", M::PingPong(3, 2), 1},
        {"PingPong back to 0", M::PingPong(4, 2), 0},
        {"PingPong second cycle", M::PingPong(5.5f, 2), 1.5f},
        {"PingPong negative time", M::PingPong(-1, 2), 1},
        {"Clamp below", M::Clamp(-3, -1, 2), -1},
        {"Clamp above", M::Clamp(5, -1, 2), 2},
        {"Clamp01 inside", M::Clamp01(0.25f), 0.25f},
        {"Lerp clamps t", M::Lerp(2, 4, 1.5f), 4},
        {"Lerp clamps negative t", M::Lerp(2, 4, -1), 2},
        {"LerpUnclamped extrapolates", M::LerpUnclamped(2, 4, 1.5f), 5},
        {"InverseLerp", M::InverseLerp(2, 4, 3.5f), 0.75f},
        {"InverseLerp clamps", M::InverseLerp(2, 4, 9), 1},
        {"InverseLerp reversed range", M::InverseLerp(4, 2, 3.5f), 0.25f},
        {"InverseLerp empty range", M::InverseLerp(3, 3, 3), 0},
        {"LerpAngle the short way, unwrapped", M::LerpAngle(350, 10, 0.5f), 360},
        {"LerpAngle clamps", M::LerpAngle(10, 350, 2), -10},
        {"MoveTowards partial", M::MoveTowards(0, 1, 0.3f), 0.3f},
        {"MoveTowards arrives exactly", M::MoveTowards(0.9f, 1, 0.3f), 1},
        {"MoveTowards downwards", M::MoveTowards(5, -5, 2), 3},
        {"MoveTowards negative delta moves away", M::MoveTowards(0, 1, -0.5f), -0.5f},
        {"MoveTowardsAngle the short way", M::MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle across 0 partial", M::MoveTowardsAngle(355, 10, 10), 365},
        {"MoveTowardsAngle reaching gives target", M::MoveTowardsAngle(350, 10, 30), 10},
        {"SmoothStep middle", M::SmoothStep(0, 10, 0.5f), 5},
        {"SmoothStep quarter eases in", M::SmoothStep(0, 10, 0.25f), 1.5625f},
        {"SmoothStep clamps", M::SmoothStep(0, 10, 3), 10},
        {"Sign of zero", M::Sign(0), 1},
        {"Sign of negative zero", M::Sign(-0.0f), 1},
        {"Sign of negative", M::Sign(-0.1f), -1},
        {"Deg2Rad", 180 * M::Deg2Rad, 3.14159265f},
        {"Rad2Deg", 3.14159265f * M::Rad2Deg, 180},
    };
    // One absolute tolerance serves all rows. EXPECT lets the remaining rows run after a failure,
    // and the name tells which one it was.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.name;
}

TEST(Mathf, IntegerRoundingGoesToEvenAndSaturates) {
    // A NaN has no integer value, and converting it, or a float beyond the int range, is undefined
    // in C++. The table fixes the results instead: 0 for NaN and the nearest int limit for the
    // huge values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. The row just below a half
    // catches rounding done as floor(x + 0.5): in float that sum becomes 1 and would give 1
    // instead of 0.
    struct Case {
        const char* name;
        int got;
        int want;
    } cases[] = {
        {"half to even 0", M::RoundToInt(0.5f), 0},
        {"half to even 2", M::RoundToInt(1.5f), 2},
        {"half to even 2 from 2.5", M::RoundToInt(2.5f), 2},
        {"negative half to even 0", M::RoundToInt(-0.5f), 0},
        {"negative half to even -2", M::RoundToInt(-1.5f), -2},
        {"just below a half", M::RoundToInt(0.49999997f), 0},
        {"ordinary", M::RoundToInt(2.6f), 3},
        {"floor negative", M::FloorToInt(-2.1f), -3},
        {"floor positive", M::FloorToInt(2.9f), 2},
        {"ceil negative", M::CeilToInt(-2.9f), -2},
        {"ceil positive", M::CeilToInt(2.1f), 3},
        {"NaN", M::RoundToInt(nan), 0},
        {"huge saturates", M::FloorToInt(1e20f), INT_MAX},
        {"huge negative saturates", M::CeilToInt(-1e20f), INT_MIN},
        {"infinity saturates", M::RoundToInt(M::Infinity), INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    // The float version follows the same rule: 2.5 goes down to 2, and -3.5 goes to -4, the even
    // neighbour.
    EXPECT_EQ(M::Round(2.5f), 2.0f);
    EXPECT_EQ(M::Round(-3.5f), -4.0f);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(M::Approximately(1.0f, 1.0f + 1e-7f));
    // The gap of 0.5 passes since it is only about 5e-7 of the value, while the far smaller gap of
    // 0.001 next to 1 fails below.
    EXPECT_TRUE(M::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(M::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(M::Approximately(1.0f, 1.001f));
    // Next to zero there is no magnitude to scale the tolerance by, so even a millionth counts as
    // different.
    EXPECT_FALSE(M::Approximately(0.0f, 1e-6f));
    EXPECT_GT(M::Epsilon, 0.0f);
    EXPECT_EQ(M::Epsilon / 2.0f, 0.0f);  // nothing positive is smaller
}

TEST(Mathf, MoveTowardsReachesTargetWithoutOvershoot) {
    float value = 0;
    // The fourth step has only 0.1 left and a limit of 0.3, so it lands on the target; the fifth
    // shows that the value then stays there.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float want : expected) {
        value = M::MoveTowards(value, 1.0f, 0.3f);
        EXPECT_NEAR(value, want, 1e-6f);
    }
    // Exact equality on purpose: arriving returns the target itself and not a sum with rounding
    // error.
    EXPECT_EQ(value, 1.0f);

    glm::vec3 p(0, 0, 0);
    const glm::vec3 target(3, 0, 4);  // 5 away
    // Two steps of 2 along a distance of 5 leave 1, and the direction must remain (3, 0, 4) / 5
    // throughout.
    for (int i = 1; i <= 2; ++i) {
        p = M::MoveTowards(p, target, 2.0f);
        EXPECT_NEAR(M::Distance(p, glm::vec3(0)), 2.0f * i, 1e-5f) << "step " << i;
        EXPECT_TRUE(VecNear(M::Normalized(p), glm::vec3(0.6f, 0, 0.8f)));
    }
    // The remaining 1 is less than the step, so the vector form also returns the target exactly.
    p = M::MoveTowards(p, target, 2.0f);
    EXPECT_EQ(p, target);
    EXPECT_EQ(M::MoveTowards(glm::vec2(1, 1), glm::vec2(1, 2), 5.0f), glm::vec2(1, 2));
}

// ---- Springs ----------------------------------------------------------------------------------

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    // The starts cover both directions, a speed limit, a velocity pointing away and one far too
    // high. Moving backwards at first is allowed; only passing the target counts as a failure.
    struct Case {
        const char* name;
        float start, target, startVelocity, maxSpeed;
    } cases[] = {
        {"rising from rest", 0, 10, 0, M::Infinity},
        {"falling from rest", 10, -5, 0, M::Infinity},
        {"speed limited", 0, 10, 0, 4},
        {"already moving away", 0, 10, -20, M::Infinity},
        {"thrown hard at the target", 0, 10, 500, M::Infinity},
    };
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        float value = c.start;
        float velocity = c.startVelocity;
        // Lets one test serve rising and falling cases: multiplied by this sign, a value beyond
        // the target is positive either way.
        float direction = M::Sign(c.target - c.start);
        bool passed = false;
        // Eight seconds at 60 frames a second, many times the smoothing time of 0.3, so that even
        // the speed-limited case settles.
        for (int frame = 0; frame < 60 * 8; ++frame) {
            // The velocity is read and written by the call, so the same variable must be passed on
            // from frame to frame.
            value = M::SmoothDamp(value, c.target, velocity, 0.3f, c.maxSpeed, dt);
            // The small margin lets rounding near the target through.
            if ((value - c.target) * direction > 1e-5f) passed = true;
        }
        EXPECT_FALSE(passed) << c.name;
        EXPECT_NEAR(value, c.target, 1e-3f) << c.name;
        // Arriving is not enough: a velocity left over here would push the value off the target in
        // later frames.
        EXPECT_NEAR(velocity, 0.0f, 1e-2f) << c.name;
    }
}

TEST(Mathf, SmoothDampIsMonotonicAndHonoursSpeedLimit) {
    float value = 0;
    float velocity = 0;
    const float dt = 0.02f;
    float previous = value;
    for (int frame = 0; frame < 100; ++frame) {
        value = M::SmoothDamp(value, 10, velocity, 0.5f, 4.0f, dt);
        EXPECT_GE(value, previous) << "frame " << frame;
        // At 4 units a second a frame of 0.02 may cover 0.08; the factor allows 0.1 percent for
        // rounding in the subtraction.
        EXPECT_LE(value - previous, 4.0f * dt * 1.001f) << "frame " << frame;
        previous = value;
    }
    // After 2 s at no more than 4 units/s the spring cannot have covered 10.
    EXPECT_LT(value, 8.0f + 1e-3f);
}

TEST(Mathf, SmoothDampHitsTargetExactlyWhenAStepWouldPassIt) {
    // At this speed a step of 0.1 s could cover far more than the 0.1 that remains. The result
    // must be cut to the target and the velocity zeroed, both exactly.
    float velocity = 1000;
    float value = M::SmoothDamp(9.9f, 10, velocity, 0.3f, M::Infinity, 0.1f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, SmoothDampWithoutTimeChangesNothing) {
    float velocity = 3;
    // A step of no length returns the current value and leaves the velocity as it was, so a paused
    // frame does not disturb the motion.
    EXPECT_EQ(M::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, M::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    glm::vec3 v(1, 2, 3);
    // A negative time step is treated like a zero one.
    EXPECT_EQ(M::SmoothDamp(M::One, M::Zero, v, 0.3f, M::Infinity, -1.0f), M::One);
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
}

TEST(Mathf, SmoothDampVectorTravelsStraightAndStops) {
    const glm::vec3 start(1, 2, 3);
    const glm::vec3 target(-4, 6, 0);
    // The unit direction from start to target, used below to split each position into a part along
    // the path and a part beside it.
    const glm::vec3 direction = M::Normalized(target - start);
    glm::vec3 p = start;
    glm::vec3 velocity(0);
    float remaining = M::Distance(p, target);
    for (int frame = 0; frame < 600; ++frame) {
        p = M::SmoothDamp(p, target, velocity, 0.25f, 20.0f, 1.0f / 60.0f);
        float now = M::Distance(p, target);
        // The distance may not grow from one frame to the next. ASSERT stops at the first bad
        // frame, since the later ones would only repeat the failure.
        ASSERT_LE(now, remaining + 1e-5f) << "frame " << frame;
        // Positive only when p lies beyond the target along the path, so this catches an overshoot
        // that the distance check could miss.
        ASSERT_LE(M::Dot(p - target, direction), 1e-5f) << "passed the target at frame " << frame;
        // The part of the movement at right angles to the path. It would grow if the axes were
        // damped or limited independently and reached their goals at different rates.
        ASSERT_LT(glm::length(M::ProjectOnPlane(p - start, direction)), 1e-4f) << "left the line";
        remaining = now;
    }
    EXPECT_TRUE(VecNear(p, target, 1e-3f));
}

// ---- Vectors ----------------------------------------------------------------------------------

TEST(Mathf, DirectionConstantsFormTheLeftHandedBasis) {
    // The cross product is the usual formula: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). With x as right,
    // y as up and z as forward this fixes the sign of every turn tested below.
    EXPECT_EQ(M::Cross(M::Up, M::Forward), M::Right);
    EXPECT_EQ(M::Cross(M::Forward, M::Right), M::Up);
    EXPECT_EQ(M::Back, -M::Forward);
    EXPECT_EQ(M::Left, -M::Right);
    EXPECT_EQ(M::Down, -M::Up);
    EXPECT_EQ(M::Scale(M::One, glm::vec3(2, 3, 4)), glm::vec3(2, 3, 4));
}

TEST(Mathf, AnglesBetweenVectors) {
    // A hundredth of a degree in radians. Its cosine rounds to 1 in float, so an angle taken from
    // the arc cosine of the dot product would come out as 0; the row fails such a method.
    const float tiny = 0.01f * M::Deg2Rad;
    // The signed angle has the size of the plain one, and the axis decides the sign: forward to
    // right is +90 about up and -90 about down. A zero vector has no direction and gives 0 for
    // both.
    struct Case {
        const char* name;
        glm::vec3 from, to, axis;
        float angle, signedAngle;
    } cases[] = {
        {"forward to right turns right", M::Forward, M::Right, M::Up, 90, 90},
        {"forward to left", M::Forward, M::Left, M::Up, 90, -90},
        {"axis flipped flips sign", M::Forward, M::Right, M::Down, 90, -90},
        {"opposite", M::Forward, M::Back, M::Up, 180, 180},
        {"same", M::Forward, M::Forward * 3.0f, M::Up, 0, 0},
        {"lengths do not matter", glm::vec3(0, 0, 5), glm::vec3(2, 0, 2), M::Up, 45, 45},
        {"pitch down about right", M::Forward, M::Down, M::Right, 90, 90},
        {"nearly parallel stays accurate", M::Forward, glm::vec3(std::sin(tiny), 0, std::cos(tiny)), M::Up,
         0.01f, 0.01f},
        {"zero vector", M::Zero, M::Right, M::Up, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(M::Angle(c.from, c.to), c.angle, 1e-4f) << c.name;
        EXPECT_NEAR(M::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-4f) << c.name;
    }
    // In two dimensions the turn from +x to +y is positive.
    EXPECT_NEAR(M::SignedAngle(glm::vec2(1, 0), glm::vec2(0, 1)), 90, 1e-4f);
    EXPECT_NEAR(M::SignedAngle(glm::vec2(1, 0), glm::vec2(0, -1)), -90, 1e-4f);
    EXPECT_NEAR(M::Angle(glm::vec2(1, 0), glm::vec2(-1, 1)), 135, 1e-4f);
}

TEST(Mathf, SignedAngleAboutUpMeasuresYaw) {
    // The values stop short of 180 on both sides, where +180 and -180 name the same heading and
    // the sign would be arbitrary.
    for (float yaw : {-170.0f, -90.0f, -30.0f, 0.0f, 15.0f, 90.0f, 179.0f}) {
        glm::vec3 heading = M::Euler(0, yaw, 0) * M::Forward;
        EXPECT_NEAR(M::SignedAngle(M::Forward, heading, M::Up), yaw, 1e-3f) << "yaw " << yaw;
    }
}

TEST(Mathf, VectorOperations) {
    // Normals are given with lengths other than 1 to show that they are normalised inside:
    // reflecting (1, -1, 0) off up * 5 still gives (1, 1, 0). For the tilted wall, the normal (-1,
    // 0, -1) turns forward into left. Vectors that are zero or too short give zero or leave the
    // input alone instead of dividing by nothing.
    struct Case {
        const char* name;
        glm::vec3 got, want;
    } cases[] = {
        {"Normalized", M::Normalized(glm::vec3(3, 0, 4)), glm::vec3(0.6f, 0, 0.8f)},
        {"Normalized zero stays zero", M::Normalized(M::Zero), M::Zero},
        {"Normalized too short is zero", M::Normalized(glm::vec3(1e-7f, 0, 0)), M::Zero},
        {"ClampMagnitude long", M::ClampMagnitude(glm::vec3(0, 6, 8), 5), glm::vec3(0, 3, 4)},
        {"ClampMagnitude short unchanged", M::ClampMagnitude(glm::vec3(1, 1, 0), 5), glm::vec3(1, 1, 0)},
        {"ClampMagnitude to nothing", M::ClampMagnitude(glm::vec3(1, 1, 0), 0), M::Zero},
        {"ClampMagnitude negative limit", M::ClampMagnitude(glm::vec3(0.1f, 0, 0), -1), M::Zero},
        {"Project onto a long normal", M::Project(glm::vec3(1, 2, 3), glm::vec3(0, 2, 0)),
         glm::vec3(0, 2, 0)},
        {"Project onto zero", M::Project(glm::vec3(1, 2, 3), M::Zero), M::Zero},
        {"ProjectOnPlane", M::ProjectOnPlane(glm::vec3(1, 2, 3), M::Up * 4.0f), glm::vec3(1, 0, 3)},
        {"Reflect off a floor", M::Reflect(glm::vec3(1, -1, 0), M::Up * 5.0f), glm::vec3(1, 1, 0)},
        {"Reflect off a tilted wall", M::Reflect(M::Forward, glm::vec3(0, 0, -1) + M::Left),
         glm::vec3(-1, 0, 0)},
        {"Reflect with zero normal", M::Reflect(glm::vec3(1, 2, 3), M::Zero), glm::vec3(1, 2, 3)},
        {"Lerp clamped", M::Lerp(M::Zero, glm::vec3(2, 4, 6), 2), glm::vec3(2, 4, 6)},
        {"Lerp middle", M::Lerp(M::Zero, glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3)},
        {"LerpUnclamped", M::LerpUnclamped(M::Zero, glm::vec3(2, 4, 6), -1), glm::vec3(-2, -4, -6)},
    };
    for (const Case& c : cases) EXPECT_TRUE(VecNear(c.got, c.want, 1e-5f)) << c.name;
    // 4 + 9 + 36 = 49, whose root is 7.
    EXPECT_FLOAT_EQ(M::Magnitude(glm::vec3(2, 3, 6)), 7);
    EXPECT_FLOAT_EQ(M::SqrMagnitude(glm::vec3(2, 3, 6)), 49);
    EXPECT_FLOAT_EQ(M::Distance(glm::vec2(1, 1), glm::vec2(4, 5)), 5);
    EXPECT_EQ(M::Normalized(glm::vec2(0)), glm::vec2(0));
}

// ---- Rotations --------------------------------------------------------------------------------

// A positive yaw turns right, a positive pitch tips the nose down (rotating +z about +x by +90
// gives -y), a positive roll takes +x to +y; the turns apply Z, then X, then Y.
TEST(Mathf, EulerConventionMovesKnownDirections) {
    // The rows with two angles pin down the order. With roll and yaw of 90, right is first rolled
    // to up, and the yaw about up leaves it there. In the other order the yaw would take right to
    // back and the roll about forward would leave that.
    struct Case {
        const char* name;
        glm::vec3 euler, in, out;
    } cases[] = {
        {"yaw 90 turns forward to right", {0, 90, 0}, M::Forward, M::Right},
        {"yaw -90 turns forward to left", {0, -90, 0}, M::Forward, M::Left},
        {"yaw 180 turns forward back", {0, 180, 0}, M::Forward, M::Back},
        {"yaw 90 turns right to back", {0, 90, 0}, M::Right, M::Back},
        {"pitch 90 tips forward down", {90, 0, 0}, M::Forward, M::Down},
        {"pitch -90 looks up", {-90, 0, 0}, M::Forward, M::Up},
        {"pitch 90 tips up forward", {90, 0, 0}, M::Up, M::Forward},
        {"roll 90 takes right to up", {0, 0, 90}, M::Right, M::Up},
        {"roll before yaw", {0, 90, 90}, M::Right, M::Up},
        {"pitch before yaw", {90, 90, 0}, M::Up, M::Right},
        {"roll before pitch", {90, 0, 90}, M::Right, M::Forward},
        {"sun at 90 shines straight down", {90, 0, 0}, M::Forward, M::Down},
        {"-270 is 90", {-270, 0, 0}, M::Forward, M::Down},
    };
    for (const Case& c : cases) {
        // The vector form and the three-number form must agree, so both are checked on each row.
        EXPECT_TRUE(VecNear(M::Euler(c.euler) * c.in, c.out)) << c.name;
        EXPECT_TRUE(VecNear(M::Euler(c.euler.x, c.euler.y, c.euler.z) * c.in, c.out)) << c.name;
    }
}

TEST(Mathf, EulerComposesYawPitchRoll) {
    const glm::vec3 triples[] = {{10, 20, 30}, {-80, 135, -45}, {170, -10, 300}};
    for (const glm::vec3& e : triples) {
        // In a quaternion product the rightmost factor acts first, so this reads roll, then pitch,
        // then yaw. Swapping factors would still pass for single-axis turns but not for these
        // triples.
        glm::quat composed =
            M::AngleAxis(e.y, M::Up) * M::AngleAxis(e.x, M::Right) * M::AngleAxis(e.z, M::Forward);
        EXPECT_TRUE(QuatNear(M::Euler(e), composed, 1e-3f)) << Str(e);
    }
}

TEST(Mathf, EulerAnglesRoundTripOrdinaryAngles) {
    // All pitches stay within 90 degrees of level. Beyond that another triple describes the same
    // rotation, and the angles would not come back as given.
    struct Case {
        const char* name;
        glm::vec3 euler;
    } cases[] = {
        {"identity", {0, 0, 0}},
        {"all three", {10, 20, 30}},
        {"negative pitch and yaw", {-45, -30, 170}},
        {"yaw past 180", {-45, 200, -100}},
        {"nearly straight down", {89, 10, 10}},
        {"nearly straight up", {-89.5f, 45, 5}},
        {"yaw just below a turn", {0, 359, 0}},
        {"roll half turn", {30, 0, -180}},
        {"yaw over a whole turn", {5, 725, 0}},
        {"tiny negative yaw", {0, -1e-4f, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 got = M::EulerAngles(M::Euler(c.euler));
        for (int i = 0; i < 3; ++i) {
            // The angles come back in [0, 360), so a pitch of -45 returns as 315 and a yaw of 725
            // as 5. The comparison below is therefore modulo a full turn.
            EXPECT_GE(got[i], 0.0f) << c.name;
            EXPECT_LT(got[i], 360.0f) << c.name;
            EXPECT_TRUE(AngleNear(got[i], c.euler[i], 2e-3f)) << c.name << " axis " << i;
        }
    }
}

TEST(Mathf, EulerAnglesHandleLookingStraightUpOrDown) {
    // Looking straight down or up, yaw and roll turn about the same line, so only their
    // combination survives. It is reported as yaw with zero roll: 30 - 20 = 10 looking down, 30 +
    // 20 = 50 looking up. A pitch of 120 is returned as 60 with yaw and roll turned by 180.
    struct Case {
        const char* name;
        glm::vec3 euler;
        glm::vec3 want;
    } cases[] = {
        {"straight down with yaw", {90, 30, 0}, {90, 30, 0}},
        {"straight down, roll folds into yaw", {90, 30, 20}, {90, 10, 0}},
        {"straight up, roll folds into yaw", {-90, 30, 20}, {270, 50, 0}},
        {"pitch past the vertical flips yaw and roll", {120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        glm::quat q = M::Euler(c.euler);
        glm::vec3 got = M::EulerAngles(q);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(AngleNear(got[i], c.want[i], 2e-2f)) << c.name << " axis " << i;
        // The angles may differ from those put in, so what has to hold is that they build the same
        // rotation.
        EXPECT_TRUE(QuatNear(M::Euler(got), q)) << c.name;
    }
}

TEST(Mathf, EulerAnglesRebuildAnyRotation) {
    // A fixed seed makes the samples repeat from run to run, so a failing sample number can be
    // looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        glm::quat q = M::Normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
        glm::vec3 e = M::EulerAngles(q);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.0f);
            ASSERT_LT(e[k], 360.0f);
        }
        // Pitch is kept within a quarter turn of level, which after wrapping means 0 to 90 or 270
        // to 360. This settles which of two equivalent triples is returned.
        ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << Str(e);
        ASSERT_TRUE(QuatNear(M::Euler(e), q)) << "sample " << i;
    }
}

TEST(Mathf, LookRotationKnownCases) {
    // Neither input needs unit length. When up is parallel to forward, or zero, it cannot fix the
    // roll, and the expected results then have none. A zero forward gives no direction at all, so
    // the identity is returned.
    struct Case {
        const char* name;
        glm::vec3 forward, up;
        glm::quat want;
    } cases[] = {
        {"forward is identity", M::Forward, M::Up, M::Identity},
        {"right is yaw 90", M::Right, M::Up, M::Euler(0, 90, 0)},
        {"back is yaw 180", M::Back, M::Up, M::Euler(0, 180, 0)},
        {"left is yaw 270", M::Left * 7.0f, M::Up, M::Euler(0, -90, 0)},
        {"diagonal is yaw 45", {1, 0, 1}, M::Up, M::Euler(0, 45, 0)},
        {"down the slope pitches 45", {0, -1, 1}, M::Up, M::Euler(45, 0, 0)},
        {"tilted up keeps the roll", M::Forward, M::Right, M::Euler(0, 0, -90)},
        {"up with a long up vector", M::Forward, M::Up * 10.0f, M::Identity},
        {"straight up pitches -90", M::Up, M::Up, M::Euler(-90, 0, 0)},
        {"straight down pitches 90", M::Down, M::Up, M::Euler(90, 0, 0)},
        {"zero up pitches nowhere", M::Right, M::Zero, M::Euler(0, 90, 0)},
        {"zero forward is identity", M::Zero, M::Up, M::Identity},
    };
    for (const Case& c : cases) EXPECT_TRUE(QuatNear(M::LookRotation(c.forward, c.up), c.want)) << c.name;
    // Called without an up vector, which must act like up. The yaw may come out on either side of
    // the half turn, hence the comparison modulo 360.
    EXPECT_TRUE(AngleNear(M::EulerAngles(M::LookRotation(M::Back)).y, 180));
    EXPECT_TRUE(QuatNear(M::LookRotation(M::Right), M::Euler(0, 90, 0)));
}

TEST(Mathf, LookRotationFacesForwardAndKeepsUpUpright) {
    // None of these is parallel to an up vector in the next list, so the roll is defined for each
    // pair.
    const glm::vec3 forwards[] = {{1, 2, 3}, {-4, -1, 0.5f}, {0, 0.3f, -1}, {2, -5, -2}};
    const glm::vec3 ups[] = {M::Up, {0.2f, 1, 0.1f}, M::Right};
    for (const glm::vec3& f : forwards) {
        for (const glm::vec3& u : ups) {
            glm::quat q = M::LookRotation(f, u);
            EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
            EXPECT_TRUE(VecNear(q * M::Forward, M::Normalized(f))) << Str(f) << " up " << Str(u);
            // The up vector need not be at right angles to forward, so the resulting up cannot be
            // compared with it directly. What must hold is that right is perpendicular to it.
            EXPECT_NEAR(M::Dot(q * M::Right, u), 0.0f, 1e-4f) << "roll off for " << Str(f);
            // Turning by 180 degrees about forward would also satisfy the check on right; this
            // sign rules it out.
            EXPECT_GT(M::Dot(q * M::Up, u), 0.0f) << "upside down for " << Str(f);
        }
    }
}

TEST(Mathf, FromToRotationTakesFromOntoTo) {
    // For opposite vectors the turn is 180 degrees and many axes would do. The loop therefore
    // checks where the vector lands and how large the turn is, not which axis was chosen.
    struct Case {
        const char* name;
        glm::vec3 from, to;
    } cases[] = {
        {"quarter turn", M::Forward, M::Right},       {"unnormalised", {0, 0, 3}, {0, 2, 2}},
        {"arbitrary", {1, 2, 3}, {-3, 1, 0.5f}},      {"same direction", {1, 1, 0}, {2, 2, 0}},
        {"opposite horizontal", M::Forward, M::Back}, {"opposite vertical", M::Up, M::Down},
        {"opposite tilted", {1, 1, 0}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        glm::quat q = M::FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.name;
        EXPECT_TRUE(VecNear(q * M::Normalized(c.from), M::Normalized(c.to))) << c.name;
        // A further twist about the target direction would still bring the vector to the right
        // place but would make the turn larger than the angle between the vectors.
        EXPECT_NEAR(M::Angle(M::Identity, q), M::Angle(c.from, c.to), 1e-2f)
            << c.name << ": not the shortest";
    }
    // For forward to back the choice is fixed after all: a turn about up, and not a flip over the
    // top.
    EXPECT_TRUE(QuatNear(M::FromToRotation(M::Forward, M::Back), M::Euler(0, 180, 0)));
    EXPECT_TRUE(QuatNear(M::FromToRotation(M::Zero, M::Right), M::Identity));
}

TEST(Mathf, AngleAxisIgnoresAxisLengthAndRejectsZero) {
    EXPECT_TRUE(QuatNear(M::AngleAxis(90, M::Up * 5.0f), M::Euler(0, 90, 0)));
    EXPECT_TRUE(QuatNear(M::AngleAxis(30, M::Right), M::Euler(30, 0, 0)));
    // A zero axis defines no turn, so the identity comes back whatever the angle.
    EXPECT_TRUE(QuatNear(M::AngleAxis(45, M::Zero), M::Identity));
}

TEST(Mathf, AngleBetweenRotations) {
    // The result is the shortest turn between the two: 350 to 10 is 20, not 340. The row with 0.01
    // degrees is meaningful because the tolerance is five times smaller, so an answer of 0 would
    // fail it.
    struct Case {
        const char* name;
        glm::quat a, b;
        float want;
    } cases[] = {
        {"quarter yaw", M::Identity, M::Euler(0, 90, 0), 90},
        {"across zero", M::Euler(0, 350, 0), M::Euler(0, 10, 0), 20},
        {"half turn", M::Identity, M::Euler(180, 0, 0), 180},
        {"q and -q are the same", M::Euler(10, 20, 30), -M::Euler(10, 20, 30), 0},
        {"small angles stay accurate", M::Identity, M::Euler(0, 0, 0.01f), 0.01f},
        {"about a tilted axis", M::Euler(0, 0, 0), M::AngleAxis(77, glm::vec3(1, 2, 3)), 77},
    };
    for (const Case& c : cases) EXPECT_NEAR(M::Angle(c.a, c.b), c.want, 2e-3f) << c.name;
}

TEST(Mathf, RotateTowardsStepsByAtMostTheLimit) {
    const glm::quat target = M::Euler(0, 90, 0);
    glm::quat q = M::Identity;
    // Three steps of 30 arrive; the fourth has nothing left to do and must stay at 90.
    const float expectedYaw[] = {30, 60, 90, 90};
    for (float yaw : expectedYaw) {
        q = M::RotateTowards(q, target, 30);
        EXPECT_TRUE(QuatNear(q, M::Euler(0, yaw, 0))) << "yaw " << yaw;
    }
    // The limit exceeds the remaining 90 degrees, so the target itself is returned and exact
    // equality can be asked for.
    EXPECT_EQ(M::RotateTowards(M::Identity, target, 100), target);
    EXPECT_TRUE(QuatNear(M::RotateTowards(M::Identity, target, 0), M::Identity));
    // The short way: from 350 to 10 goes through 0, not through 180.
    EXPECT_TRUE(QuatNear(M::RotateTowards(M::Euler(0, 350, 0), M::Euler(0, 10, 0), 10), M::Identity));
    // The negated target is the same rotation with opposite signs. Interpolating towards it as it
    // stands would take the long way, so the sign has to be evened out first.
    EXPECT_TRUE(QuatNear(M::RotateTowards(M::Euler(0, 350, 0), -M::Euler(0, 10, 0), 10), M::Identity));
}

TEST(Mathf, SlerpIsClampedAndTakesTheShortWay) {
    const glm::quat a = M::Identity;
    const glm::quat b = M::Euler(0, 90, 0);
    EXPECT_TRUE(QuatNear(M::Slerp(a, b, 0.5f), M::Euler(0, 45, 0)));
    // The fraction is held to 0 and 1, so 2 gives b and -1 gives a. The unclamped form below
    // carries on past b, and 2 doubles the 90 degrees to 180.
    EXPECT_TRUE(QuatNear(M::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(QuatNear(M::Slerp(a, b, -1.0f), a));
    EXPECT_TRUE(QuatNear(M::SlerpUnclamped(a, b, 2.0f), M::Euler(0, 180, 0)));
    EXPECT_TRUE(QuatNear(M::Slerp(M::Euler(0, 350, 0), M::Euler(0, 10, 0), 0.5f), M::Identity));
    // As above, but with one end negated: halfway must still be 0 degrees of yaw and not 180.
    EXPECT_TRUE(QuatNear(M::Slerp(M::Euler(0, 350, 0), -M::Euler(0, 10, 0), 0.5f), M::Identity));
    // With equal ends the angle between them is 0, and the usual formula would divide by its sine,
    // so this case needs its own treatment.
    EXPECT_TRUE(QuatNear(M::Slerp(b, b, 0.3f), b));
}

TEST(Mathf, InverseUndoesRotation) {
    glm::quat q = M::Euler(20, -130, 45);
    glm::vec3 p(1, 2, 3);
    EXPECT_TRUE(VecNear(M::Inverse(q) * (q * p), p));
    EXPECT_TRUE(QuatNear(q * M::Inverse(q), M::Identity));
    // Four zeros have no direction to scale to unit length; the identity is the agreed answer.
    EXPECT_TRUE(QuatNear(M::Normalize(glm::quat(0, 0, 0, 0)), M::Identity));
    // Equality is judged by the rotation and not by its components, so q equals -q while one
    // degree of roll makes a difference.
    EXPECT_TRUE(M::Approximately(q, -q));
    EXPECT_FALSE(M::Approximately(q, M::Euler(20, -130, 46)));
}

TEST(Mathf, YawOnlyKeepsTheHeading) {
    // The heading is where forward points, not the yaw that was put in: a pitch of -120 tips
    // forward over the top and behind, so a yaw of 10 becomes 190. Straight up and straight down
    // leave no heading on the ground, and there the input yaw is expected back.
    struct Case {
        const char* name;
        glm::quat q;
        float yaw;
    } cases[] = {
        {"pitch and roll dropped", M::Euler(30, 40, 50), 40},
        {"level", M::Euler(0, 250, 0), 250},
        {"looking straight down", M::Euler(90, 40, 0), 40},
        {"looking straight up", M::Euler(-90, 40, 0), 40},
        {"upside down keeps where forward points", M::Euler(180, 0, 0), 180},
        {"looking backwards over the top", M::Euler(-120, 10, 0), 190},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(AngleNear(M::Yaw(c.q), c.yaw, 2e-2f)) << c.name;
        EXPECT_TRUE(QuatNear(M::YawOnly(c.q), M::Euler(0, c.yaw, 0), 2e-2f)) << c.name;
    }
    // Away from the vertical the heading is where forward points on the ground.
    const glm::quat q = M::Euler(-35, 123, 71);
    glm::vec3 ground = q * M::Forward;
    // Dropping the height leaves the direction on the ground, which gives the expected heading
    // without using the angle functions under test.
    ground.y = 0;
    EXPECT_TRUE(VecNear(M::YawOnly(q) * M::Forward, M::Normalized(ground)));
}

TEST(Mathf, LookRotationYawTurnsOnlyAboutUp) {
    // Height is ignored: (1, 5, 1) counts as (1, 0, 1) and gives 45. A direction with nothing left
    // on the ground gives the identity.
    struct Case {
        const char* name;
        glm::vec3 direction;
        glm::quat want;
    } cases[] = {
        {"climbing diagonal", {1, 5, 1}, M::Euler(0, 45, 0)},
        {"behind", M::Back, M::Euler(0, 180, 0)},
        {"right and below", {2, -9, 0}, M::Euler(0, 90, 0)},
        {"straight up", M::Up, M::Identity},
        {"zero", M::Zero, M::Identity},
    };
    for (const Case& c : cases) EXPECT_TRUE(QuatNear(M::LookRotationYaw(c.direction), c.want)) << c.name;
}

// ---- Matrices ---------------------------------------------------------------------------------

TEST(Mathf, MatrixScalesThenRotatesThenMoves) {
    const glm::vec3 position(5, -2, 7);
    const glm::quat rotation = M::Euler(10, 80, -30);
    // Different on each axis, so scaling after the rotation instead of before would give another
    // point.
    const glm::vec3 scale(2, 0.5f, 3);
    const glm::mat4 m = M::Matrix(position, rotation, scale);
    const glm::vec3 p(1, -4, 2);
    // For this p the scaled point is (2, -2, 6), which is then rotated and moved by `position`.
    EXPECT_TRUE(VecNear(M::MultiplyPoint(m, p), position + rotation * (scale * p)));
    // A vector has no place, so it is scaled and rotated but not moved.
    EXPECT_TRUE(VecNear(M::MultiplyVector(m, p), rotation * (scale * p)));
    EXPECT_TRUE(
        VecNear(M::MultiplyPoint(M::Matrix(M::Zero, M::Euler(0, 90, 0), M::One), M::Forward), M::Right));
}

TEST(Mathf, DecomposeRecoversTheParts) {
    // One scale may be zero and the rotation is still determined, since two axes give the third.
    // With two zeros only one axis is left and the turn about it is lost.
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    } cases[] = {
        {"plain", {1, 2, 3}, M::Euler(10, 20, 30), {1, 1, 1}},
        {"non-uniform", {-4, 0, 9}, M::Euler(-60, 170, 5), {2, 0.5f, 3}},
        {"mirrored on x", {0, 1, 0}, M::Euler(0, 45, 0), {-1, 2, 2}},
        {"flat in z", {3, 3, 3}, M::Euler(25, 35, 45), {1, 2, 0}},
        {"a line along x", {0, 0, 0}, M::Euler(0, 90, 0), {4, 0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 position, scale;
        glm::quat rotation;
        M::Decompose(M::Matrix(c.position, c.rotation, c.scale), position, rotation, scale);
        EXPECT_TRUE(VecNear(position, c.position)) << c.name;
        EXPECT_TRUE(VecNear(scale, c.scale)) << c.name;
        // True for every row except the line along x, whose rotation cannot be recovered in full.
        // That row is covered by the rebuilt matrix below.
        if (c.scale.y != 0) {
            EXPECT_TRUE(QuatNear(rotation, c.rotation)) << c.name;
        }
        // Whatever rotation is chosen for the lost axes, the parts rebuild the same matrix.
        glm::mat4 rebuilt = M::Matrix(position, rotation, scale);
        glm::mat4 original = M::Matrix(c.position, c.rotation, c.scale);
        for (int col = 0; col < 4; ++col) {
            // Compares the x, y and z of each column, the last column being the position.
            EXPECT_TRUE(VecNear(glm::vec3(rebuilt[col]), glm::vec3(original[col])))
                << c.name << " column " << col;
        }
    }
    glm::vec3 position, scale;
    glm::quat rotation;
    // Nothing but zeros: the scale is zero and, with no axis to follow, the rotation falls back to
    // the identity.
    M::Decompose(glm::mat4(0.0f), position, rotation, scale);
    EXPECT_EQ(scale, M::Zero);
    EXPECT_TRUE(QuatNear(rotation, M::Identity));
    // Two parallel axes and a lost third define only one direction: the rotation follows it.
    glm::mat4 collapsed(0.0f);
    // The first index of a glm matrix is the column, so this is the image of the x axis: it points
    // back with length 1.
    collapsed[0] = glm::vec4(0, 0, -1, 0);
    collapsed[1] = glm::vec4(0, 0, -2, 0);
    M::Decompose(collapsed, position, rotation, scale);
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
    // The x axis is the one direction that survives, so the rotation must take right to back. What
    // it does about that axis is left open, and only its unit length is checked.
    EXPECT_TRUE(VecNear(rotation * M::Right, M::Back));
}

TEST(Mathf, HierarchyComposesParentTimesLocal) {
    const glm::vec3 parentPosition(10, 0, -5);
    const glm::quat parentRotation = M::Euler(0, 90, 0);
    // Uniform, so parent and child combine without shear. With unequal parent scales and a rotated
    // child the product would in general not split into position, rotation and scale again.
    const float parentScale = 2;
    const glm::vec3 localPosition(0, 1, 3);
    const glm::quat localRotation = M::Euler(30, 0, 0);
    const glm::vec3 localScale(1, 2, 1);
    // The child's matrix stands on the right because it acts first, taking a point into the
    // parent's space.
    glm::mat4 world = M::Matrix(parentPosition, parentRotation, glm::vec3(parentScale)) *
                      M::Matrix(localPosition, localRotation, localScale);
    glm::vec3 position, scale;
    glm::quat rotation;
    M::Decompose(world, position, rotation, scale);
    // The child sits 3 ahead of a parent turned right: 6 to the parent's right after its scale.
    EXPECT_TRUE(VecNear(position, glm::vec3(16, 2, -5)));
    EXPECT_TRUE(QuatNear(rotation, parentRotation * localRotation));
    // The parent's 2 multiplies each local scale: (1, 2, 1) becomes (2, 4, 2).
    EXPECT_TRUE(VecNear(scale, glm::vec3(2, 4, 2)));
}
