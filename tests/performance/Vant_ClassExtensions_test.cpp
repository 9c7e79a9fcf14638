// The occlusion toolbox: curves and nearest points against worked values, box volumes, the point
// and box view tests against a real camera, the occluder-size rule of the hidden test, and the
// degenerate inputs that must give an answer instead of a division by zero or an endless loop.
#include "performance/Vant_ClassExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace trayek;

namespace {

// Each axis has its own non-fatal check, so one failing point reports all the coordinates that are
// off, each labelled with the text in what. The tolerance is absolute, 0.0001 per axis.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Members are built in the order they are declared: the engine must exist before the scene, and
// the scene before the camera object placed in it. GoogleTest builds a new fixture for each
// TEST_F, so colliders from one test don't reach the next.
struct ViewTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    // At the origin looking along +z, 60° high on the default 1280 × 720 screen.
    Camera& camera = GameObject::Create("cam", scene).AddComponent<Camera>();
    // Half the view's width at a depth of 1 m. The 60° is the vertical angle, so its half-height
    // tan 30° = 0.577 is widened by 1280 / 720 to 1.026; at 10 m the right edge therefore lies at
    // x = 10.26.
    const float tanHalfWidth = std::tan(30.0f * Mathf::Deg2Rad) * 1280.0f / 720.0f;

    // Makes an object with a collider and nothing to draw, which is all the hidden test needs to
    // be blocked.
    BoxCollider& Wall(const char* name, glm::vec3 pos, glm::vec3 size) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(pos);
        auto& b = g.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
};

}  // namespace

TEST(ClassExtensionsTest, CurvesAndAnglesMatchTheirFormulas) {
    // Hermite(0, 10, 0.25) is 10 × 0.0625 × (3 - 0.5) = 1.5625. At t = 2 the cubic gives 4 × (3 -
    // 4) = -4, and the clamp makes that 0; clamping t first would give 10. Clerp goes the short
    // way and does not wrap its result, so 350 to 10 is halfway at 360. Halton mirrors the digits
    // of the index behind the point: 7 is 21 in base 3, which gives 1/3 + 2/9.
    struct Case {
        const char* name;
        // All values of got are computed while the array is built, so a Halton loop that never
        // ended for base 0 or 1 would hang the test before its first comparison.
        float got, want;
    } cases[] = {
        {"Hermite midpoint", Vant_ClassExtensions::Hermite(0, 10, 0.5f), 5},
        {"Hermite quarter", Vant_ClassExtensions::Hermite(0, 10, 0.25f), 1.5625f},
        {"Hermite clamps after the cubic: 2 folds back to 0", Vant_ClassExtensions::Hermite(0, 10, 2), 0},
        {"Sinerp midpoint", Vant_ClassExtensions::Sinerp(0, 1, 0.5f), 0.70710677f},
        {"Coserp midpoint", Vant_ClassExtensions::Coserp(0, 1, 0.5f), 0.29289323f},
        {"Berp start", Vant_ClassExtensions::Berp(0, 1, 0), 0},
        {"Berp end", Vant_ClassExtensions::Berp(0, 1, 1), 1},
        {"Berp overshoots", Vant_ClassExtensions::Berp(0, 1, 0.5f), 1.0510159f},
        {"SmoothStep midpoint", Vant_ClassExtensions::SmoothStep(5, 0, 10), 0.5f},
        {"SmoothStep below", Vant_ClassExtensions::SmoothStep(-3, 0, 10), 0},
        {"SmoothStep above", Vant_ClassExtensions::SmoothStep(13, 0, 10), 1},
        {"SmoothStep zero range below", Vant_ClassExtensions::SmoothStep(1, 2, 2), 0},
        {"SmoothStep zero range at", Vant_ClassExtensions::SmoothStep(2, 2, 2), 1},
        {"Lerp does not clamp", Vant_ClassExtensions::Lerp(0, 10, 1.5f), 15},
        {"Bounce at 0", Vant_ClassExtensions::Bounce(0), std::fabs(std::sin(6.28f))},
        {"Bounce at 1", Vant_ClassExtensions::Bounce(1), 0},
        {"Clerp across 0 upwards", Vant_ClassExtensions::Clerp(350, 10, 0.5f), 360},
        {"Clerp across 0 downwards", Vant_ClassExtensions::Clerp(10, 350, 0.5f), 0},
        {"Clerp short way", Vant_ClassExtensions::Clerp(10, 50, 0.5f), 30},
        {"Halton 1 base 2", Vant_ClassExtensions::HaltonSequence(1, 2), 0.5f},
        {"Halton 2 base 2", Vant_ClassExtensions::HaltonSequence(2, 2), 0.25f},
        {"Halton 3 base 2", Vant_ClassExtensions::HaltonSequence(3, 2), 0.75f},
        {"Halton 4 base 2", Vant_ClassExtensions::HaltonSequence(4, 2), 0.125f},
        {"Halton 7 base 3", Vant_ClassExtensions::HaltonSequence(7, 3), 1.0f / 3 + 2.0f / 9},
        {"Halton index 0", Vant_ClassExtensions::HaltonSequence(0, 2), 0},
        {"Halton negative index", Vant_ClassExtensions::HaltonSequence(-5, 2), 0},
        {"Halton base 1", Vant_ClassExtensions::HaltonSequence(5, 1), 0},
        {"Halton base 0", Vant_ClassExtensions::HaltonSequence(5, 0), 0},
        {"distance of floats", Vant_ClassExtensions::GetDistanceFast(7.0f, 3.5f), 3.5f},
        {"distance in the plane", Vant_ClassExtensions::GetDistanceFast(glm::vec2(0, 0), glm::vec2(3, 4)), 5},
        {"distance in space", Vant_ClassExtensions::GetDistanceFast(glm::vec3(1, 2, 3), glm::vec3(1, 2, -2)),
         5},
    };
    // The tolerance is tight enough to tell Bounce(0), about 0.0032 because 6.28 falls short of a
    // full turn, from a plain 0.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.name;

    EXPECT_TRUE(Vant_ClassExtensions::Approx(1.0f, 1.05f, 0.1f));
    // As floats, 1.1 - 1.0 comes out slightly above 0.1, so this case does not settle whether the
    // limit itself counts. The 0.5 case below does, because 0.5 is exact in binary: a distance
    // equal to the limit is not approximate.
    EXPECT_FALSE(Vant_ClassExtensions::Approx(1.0f, 1.1f, 0.1f));
    EXPECT_TRUE(Vant_ClassExtensions::Approx(glm::vec3(0), glm::vec3(0.5f, 0, 0), 0.6f));
    EXPECT_FALSE(Vant_ClassExtensions::Approx(glm::vec3(0), glm::vec3(0.5f, 0, 0), 0.5f));
    // The index is the number itself, padded to two digits; the first, a one-digit and the last
    // entry are checked.
    EXPECT_EQ(Vant_ClassExtensions::stringsFrom00To99()[0], "00");
    EXPECT_EQ(Vant_ClassExtensions::stringsFrom00To99()[7], "07");
    EXPECT_EQ(Vant_ClassExtensions::stringsFrom00To99()[99], "99");
}

TEST(ClassExtensionsTest, NearestPointsOnLinesSegmentsAndBoxDiagonals) {
    // The line runs along x, so a projection onto it keeps the point's x and drops y and z.
    const glm::vec3 a(0, 0, 0), b(10, 0, 0);
    ExpectNear(Vant_ClassExtensions::NearestPoint(a, b, {15, 3, 0}), {15, 0, 0}, "line goes on past the end");
    // The same point as above, but its projection at x = 15 is pulled back to b.
    ExpectNear(Vant_ClassExtensions::NearestPointStrict(a, b, {15, 3, 0}), {10, 0, 0},
               "segment stops at its end");
    // The projection falls at x = -4, before a, so the lower end of the clamp is tested too.
    ExpectNear(Vant_ClassExtensions::NearestPointStrict(a, b, {-4, 1, 0}), {0, 0, 0},
               "segment stops at its start");
    ExpectNear(Vant_ClassExtensions::NearestPointStrict(a, b, {4, 9, 2}), {4, 0, 0}, "inside the segment");
    // Two equal points make no line: the start is the answer, not a NaN.
    ExpectNear(Vant_ClassExtensions::NearestPoint(a, a, {3, 3, 3}), a, "zero-length line");
    // Starting from b instead of the origin shows that the answer is the given start and not
    // merely a zero vector.
    ExpectNear(Vant_ClassExtensions::NearestPointStrict(b, b, {3, 3, 3}), b, "zero-length segment");

    // The box's diagonal from (0,0,0) to (2,2,2): the projection may leave the box.
    Bounds box({1, 1, 1}, {2, 2, 2});
    // The projection onto the direction (1, 1, 1) is (4 + 4 + 4) / 3 = 4 along each axis, outside
    // a box that ends at 2.
    ExpectNear(Vant_ClassExtensions::BoundsClosestPoint(box, {4, 4, 4}), {4, 4, 4},
               "on the diagonal's extension");
    // (2, 0, 1) lies on the box's surface, yet the answer is (1, 1, 1), since (2 + 0 + 1) / 3 = 1.
    // Callers get a point on the diagonal, not the nearest point of the box.
    ExpectNear(Vant_ClassExtensions::BoundsClosestPoint(box, {2, 0, 1}), {1, 1, 1}, "beside the diagonal");
}

TEST(ClassExtensionsTest, BoxVolumesRoundUpAndSaturate) {
    // The 9 is the sum of the squared sides, 1 + 4 + 4; the product of the sides would be 4. In
    // the same way three sides of 0.5 give 0.75, rounded up to 1.
    EXPECT_EQ(Vant_ClassExtensions::GetBoundsVolume(Bounds({0, 0, 0}, {1, 2, 2})), 9);
    EXPECT_EQ(Vant_ClassExtensions::GetBoundsVolume(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f})), 1);
    EXPECT_EQ(Vant_ClassExtensions::GetBoundsVolume(Bounds({0, 0, 0}, {0, 0, 0})), 0);
    // The sum would be 3e12, far beyond the largest int, so the result must stop at that limit
    // before it is converted.
    EXPECT_EQ(Vant_ClassExtensions::GetBoundsVolume(Bounds({0, 0, 0}, {1e6f, 1e6f, 1e6f})),
              std::numeric_limits<int>::max());
}

TEST(ClassExtensionsTest, RaysAgainstBoxesAndClosestSearches) {
    // Centre and full size: the box reaches from 9 to 11 in z and from -1 to 1 in x and y.
    Bounds box({0, 0, 10}, {2, 2, 2});
    EXPECT_TRUE(Vant_ClassExtensions::BoundsIntersectVector(box, {0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(Vant_ClassExtensions::BoundsIntersectVector(box, {0, 0, 0}, {0, 0, -1}))
        << "the box lies behind the ray";
    // The direction has no y part, so the ray stays at y = 5 and can never enter the range -1 to
    // 1; a division by that zero must not turn this into a hit.
    EXPECT_FALSE(Vant_ClassExtensions::BoundsIntersectVector(box, {0, 5, 0}, {0, 0, 1}))
        << "parallel beside the box";
    EXPECT_TRUE(Vant_ClassExtensions::BoundsIntersectVector(box, {0, 0, 10}, {1, 0, 0})) << "from inside";

    // This test has no fixture, so it needs its own engine before it can create a scene and
    // objects.
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    auto at = [&](const char* name, glm::vec3 p) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(p);
        return &g;
    };
    GameObject* far = at("far", {10, 0, 0});
    GameObject* tieA = at("tieA", {3, 0, 0});
    GameObject* tieB = at("tieB", {-3, 0, 0});
    // The far object comes first so that a later one must replace it, and the null entry must be
    // skipped. Both ties are 3 m away, so only their order in the list decides.
    GameObject* list[] = {far, nullptr, tieA, tieB};
    EXPECT_EQ(Vant_ClassExtensions::FindClosestObject(list, {0, 0, 0}), tieA)
        << "the first of two equal distances wins";
    EXPECT_EQ(Vant_ClassExtensions::FindClosestObject({}, {0, 0, 0}), nullptr);
}

TEST_F(ViewTest, PointsAreVisibleStrictlyInsideTheViewAndInFront) {
    // At 10 m the factors 9.9 and 10.1 put the points at viewport x 0.995 and 1.005, one on each
    // side of the edge. The point behind the camera lies on the view axis, so its screen position
    // alone would pass and only its depth rules it out.
    struct Case {
        const char* name;
        glm::vec3 point;
        bool visible;
    } cases[] = {
        {"screen centre", {0, 0, 10}, true},
        {"behind the camera, centred", {0, 0, -10}, false},
        {"just inside the right edge", {9.9f * tanHalfWidth, 0, 10}, true},
        {"just beyond the right edge", {10.1f * tanHalfWidth, 0, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vant_ClassExtensions::IsVisibleFromViewport(c.point, camera), c.visible) << c.name;
    EXPECT_TRUE(Vant_ClassExtensions::BoundsIsVisibleFromPlanes(Bounds({0, 0, 10}, {1, 1, 1}), camera));
    EXPECT_FALSE(Vant_ClassExtensions::BoundsIsVisibleFromPlanes(Bounds({0, 0, -10}, {1, 1, 1}), camera));
}

TEST_F(ViewTest, BoxesGetATenthOfTheScreenAsMarginAndMustLieHalfAMetreAhead) {
    // A thin box whose nearest point sits at a chosen viewport x, 10 m ahead.
    auto boxAtViewportX = [&](float vx) {
        // Turns a viewport x back into a world x at 10 m: 0.5 is the centre, and 1.05 becomes 0.55
        // × 2 × 10 × 1.026 = 11.29.
        const float x = (vx - 0.5f) * 2.0f * 10.0f * tanHalfWidth;
        // With its centre at 10.05 and a depth of 0.1, the front face lies at exactly 10 m. Zero
        // width and height leave the nearest point no room to slide sideways towards the camera.
        return Bounds({x, 0, 10.05f}, {0.0f, 0.0f, 0.1f});
    };
    // The margin ends at viewport x 1.1, so 1.05 is off the screen but still accepted, and 1.11
    // below is not.
    EXPECT_TRUE(Vant_ClassExtensions::IsVisibleFromViewport(boxAtViewportX(1.05f), camera))
        << "within the margin";
    EXPECT_FALSE(Vant_ClassExtensions::IsVisibleFromViewport(boxAtViewportX(1.11f), camera))
        << "beyond the margin";
    // The front face is at 0.3 - 0.1 = 0.2 m, in the middle of the screen, so only the half-metre
    // rule can reject it.
    EXPECT_FALSE(Vant_ClassExtensions::IsVisibleFromViewport(Bounds({0, 0, 0.3f}, {0, 0, 0.2f}), camera))
        << "too near";
    // The camera inside a box: its own position is the nearest point, at depth 0.
    EXPECT_FALSE(Vant_ClassExtensions::IsVisibleFromViewport(Bounds({0, 0, 5}, {20, 20, 20}), camera));
}

TEST_F(ViewTest, OnlyABiggerColliderHidesABox) {
    Wall("small post", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    // Sides of 2 m against the post's 0.5 m, on the same straight line from the camera.
    const Bounds target({0, 0, 20}, {2, 2, 2});
    EXPECT_TRUE(Vant_ClassExtensions::IsHiddenBehind(glm::vec3(0, 0, 20), camera))
        << "any collider hides a point";
    EXPECT_FALSE(Vant_ClassExtensions::IsHiddenBehind(target, camera)) << "the post is smaller than the box";
    // The first collider on the line decides, so the wall goes in front of the post.
    Wall("wall", {0, 0, 3}, {20, 10, 1});
    // No frame runs after the wall is added, so the query must see it at once. The wall is only 1
    // m thick against the target's 2 m, so being bigger does not mean being bigger along every
    // axis.
    EXPECT_TRUE(Vant_ClassExtensions::IsHiddenBehind(target, camera));
    // The line climbs 3 m per metre, so it is at least 7.5 m up where it meets the wall's depth,
    // above the wall's top at 5 m.
    EXPECT_FALSE(Vant_ClassExtensions::IsHiddenBehind(Bounds({0, 60, 20}, {2, 2, 2}), camera))
        << "nothing on the line";
}
