// The frame-rate label of the debugging aid: its update cadence with the carried-over remainder,
// a rate of zero, and the debug rays that exist only while debugging is on and are drawn as lines
// for the frame they were asked in.
#include "performance/Vant_MiscManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The manager is active from the start with both switches off; each test turns on only the one it
// needs.
struct MiscFixture : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& labelObject = GameObject::Create("label", scene);
    Text& label = labelObject.AddComponent<Text>();
    Vant_MiscManager& misc = GameObject::Create("misc", scene).AddComponent<Vant_MiscManager>();
};

TEST_F(MiscFixture, LabelChangesWithTheRemainderCarriedOver) {
    misc.fpsLabel = &label;
    misc.isFPS = true;
    // 0.25 is exact in binary, so this really tests the edge: the elapsed time must be greater
    // than the period, not equal to it.
    engine.Step(0.25f);
    EXPECT_EQ(label.text, "") << "0.25 s is not more than a quarter second";
    // Two frames in 0.5 s make 4.00. Only one period of 0.25 s is taken off, so 0.25 s is carried
    // over while the frame count starts again.
    engine.Step(0.25f);
    EXPECT_EQ(label.text, "FPS: 4.00");
    engine.Step(0.25f);
    EXPECT_EQ(label.text, "FPS: 2.00") << "one frame over the carried 0.25 s plus 0.25 s";
}

TEST_F(MiscFixture, NoLabelWorkWhileOffOrWithANonPositiveRate) {
    misc.fpsLabel = &label;
    engine.RunFrames(10, 0.25f);
    EXPECT_EQ(label.text, "") << "isFPS off";
    misc.isFPS = true;
    // A period of one over the rate would be infinite for 0 and negative for -4, and a negative
    // one would count as passed in each frame.
    for (float rate : {0.0f, -4.0f}) {
        misc.updateRate = rate;
        engine.RunFrames(10, 0.25f);
        EXPECT_EQ(label.text, "") << "updateRate " << rate;
    }
}

TEST_F(MiscFixture, RaysAreKeptOnlyWhileDebuggingAndForOneFrame) {
    // One frame lets the manager start before the static calls need to find it.
    engine.Step(0.02f);
    Vant_MiscManager::DrawRay({0, 0, 0}, {0, 0, 5}, Color(1, 0, 0));
    EXPECT_TRUE(misc.rays().empty()) << "isDebug off";
    misc.isDebug = true;
    Vant_MiscManager::DrawRay({0, 0, 0}, {0, 0, 5}, Color(1, 0, 0));
    ASSERT_EQ(misc.rays().size(), 1u);
    // The direction is kept with its length of 5, because the length is also how far the ray is
    // drawn.
    EXPECT_EQ(misc.rays()[0].direction, glm::vec3(0, 0, 5));
    engine.Step(0.02f);
    EXPECT_TRUE(misc.rays().empty()) << "a ray lasts one frame";
    // Nothing is checked here; the call only has to return while debugging is on.
    Vant_MiscManager::DebugLog("message", Vant_eLogType::TYPE_ERROR);
}

TEST_F(MiscFixture, RaysOfAFrameAreDrawnAsLinesUntilTheNextFrameEnds) {
    // Lines that are switched off are skipped, so the result holds only what can be seen in the
    // current frame.
    auto drawn = [] {
        std::vector<std::pair<glm::vec3, glm::vec3>> lines;
        for (LineRenderer* l : RenderWorld::Get().lineRenderers())
            if (l->isActiveAndEnabled()) lines.emplace_back(l->GetPosition(0), l->GetPosition(1));
        return lines;
    };
    misc.isDebug = true;
    Vant_MiscManager::DrawRay({0, 1, 0}, {0, 0, 5}, Color(1, 0, 0));
    Vant_MiscManager::DrawRay({2, 1, 0}, {3, 0, 0}, Color(0, 1, 0));
    engine.Step(0.02f);
    using Lines = std::vector<std::pair<glm::vec3, glm::vec3>>;
    // Each line ends at origin plus direction: (2, 1, 0) + (3, 0, 0) = (5, 1, 0).
    EXPECT_EQ(drawn(), (Lines{{{0, 1, 0}, {0, 1, 5}}, {{2, 1, 0}, {5, 1, 0}}}));
    // An assertion, since the next line reads the second entry.
    ASSERT_EQ(RenderWorld::Get().lineRenderers().size(), 2u);
    EXPECT_EQ(RenderWorld::Get().lineRenderers()[1]->startColor, Color(0, 1, 0));

    Vant_MiscManager::DrawRay({0, 1, 0}, {0, 0, 1}, Color(1, 0, 0));
    engine.Step(0.02f);
    EXPECT_EQ(drawn(), (Lines{{{0, 1, 0}, {0, 1, 1}}})) << "one ray this frame: the other line is off";

    Vant_MiscManager::DrawRay({0, 1, 0}, {0, 0, 1}, Color(1, 0, 0));
    // The ray was accepted while debugging was on, but it must not appear once the switch is off
    // at the end of the frame.
    misc.isDebug = false;
    engine.Step(0.02f);
    EXPECT_TRUE(drawn().empty()) << "debugging switched off";
}

}  // namespace
