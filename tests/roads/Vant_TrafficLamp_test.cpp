// The traffic light's cycle on its one-second tick: phase lengths in whole ticks, the first phase's
// count-down, the yellow lamps before a change, pausing while inactive, and lamp lists of any length.
#include "roads/Vant_TrafficLamp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// A separate world for each light. The engine is the first member, so it is built before the
// constructor body creates objects in it and is destroyed after the other members.
struct LampWorld {
    Engine engine{1};
    GameObject* root = nullptr;
    GameObject* redPhase = nullptr;
    Vant_TrafficLamp* lamp = nullptr;

    // A light with `reds`, `yellows` and `greens` lamp objects, set up but not yet active.
    LampWorld(float red, float green, bool firstRed, float startCountDown = 0, size_t reds = 2,
              size_t yellows = 2, size_t greens = 2) {
        root = &GameObject::Create("Lamp");
        root->SetActive(false);
        lamp = &root->AddComponent<Vant_TrafficLamp>();
        // This object has no parent, unlike the lamps, so switching the root off does not hide it.
        // That lets a test change it on its own while the light is paused.
        redPhase = &GameObject::Create("Red Phase");
        redPhase->SetTag("TrafficLamp");
        lamp->redPhaseObject = redPhase;
        auto make = [&](const char* colour, size_t n, std::vector<Ref<GameObject>>& list) {
            for (size_t i = 0; i < n; ++i) {
                GameObject& g = GameObject::Create(std::string(colour) + std::to_string(i));
                g.transform().SetParent(&root->transform(), false);
                list.emplace_back(&g);
            }
        };
        make("Red", reds, lamp->redLights);
        make("Yellow", yellows, lamp->yellowLights);
        make("Green", greens, lamp->greenLights);
        lamp->redLightDuration = red;
        lamp->greenLightDuration = green;
        lamp->isRed = firstRed;
        lamp->startCountDown = startCountDown;
        lamp->isCountDown = true;
    }

    // Reads the lamp's own switch, not whether it is visible, so the answer does not depend on the
    // root being active.
    static bool On(const std::vector<Ref<GameObject>>& list, size_t i) { return list[i]->activeSelf(); }

    // Whole seconds from activation at which the phase changed, over `seconds`.
    std::vector<int> Changes(int seconds) {
        std::vector<int> out;
        // Starting from the current phase keeps the initial state out of the list. Frames are
        // counted from this call, so a second call starts again at zero.
        bool was = lamp->isRed;
        for (int frame = 1; frame <= seconds * 20; ++frame) {
            engine.Step(0.05f);
            if (lamp->isRed != was) {
                // There are 20 frames to a second, and adding 10 rounds to the nearest one. A
                // change at frame 199, 200 or 201 is reported as 10, so a frame of floating-point
                // drift does not matter.
                out.push_back((frame + 10) / 20);
                was = lamp->isRed;
            }
        }
        return out;
    }
};

TEST(Vant_TrafficLamp, PhasesLastTheirDurationsRoundedUpToWholeTicks) {
    // Each expected time is a running sum. Red 10.5 still has half a second left after ten ticks
    // and changes on the eleventh; green adds 15 for 26, and red adds 11 for 37. A start count of
    // 3 replaces only the first green, so the next changes come at 3 + 10 = 13 and 13 + 15 = 28. A
    // count of 0 leaves the first phase at its full length.
    struct Case {
        const char* name;
        float red, green;
        bool firstRed;
        float startCountDown;
        std::vector<int> changes;
    } cases[] = {
        {"red 10 then green 15", 10, 15, true, 0, {10, 25, 35, 50}},
        {"a half second rounds up", 10.5f, 15, true, 0, {11, 26, 37, 52}},
        {"count-down shortens the first phase only", 10, 15, false, 3, {3, 13, 28, 38}},
        {"count-down longer than the phase", 4, 4, true, 6, {6, 10, 14, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LampWorld w(c.red, c.green, c.firstRed, c.startCountDown);
        w.root->SetActive(true);
        const int last = c.changes.back();
        std::vector<int> got = w.Changes(last);
        EXPECT_EQ(got, c.changes);
    }
}

TEST(Vant_TrafficLamp, LampsAndTheRedPhaseObjectFollowThePhase) {
    LampWorld w(10, 15, true);
    w.root->SetActive(true);
    // The single step puts the later checks at 8.05, 9.05 and 10.05 s, just after a tick instead
    // of on the frame where it falls.
    w.engine.Step(0.05f);
    EXPECT_TRUE(w.redPhase->activeSelf());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(LampWorld::On(w.lamp->redLights, i));
        EXPECT_FALSE(LampWorld::On(w.lamp->greenLights, i));
        EXPECT_FALSE(LampWorld::On(w.lamp->yellowLights, i));
    }
    // Tick 8 leaves 2 s: no yellow yet; tick 9 leaves 1 s: yellow beside red.
    w.engine.Run(8.0f, 0.05f);
    EXPECT_FALSE(LampWorld::On(w.lamp->yellowLights, 0));
    w.engine.Run(1.0f, 0.05f);
    EXPECT_TRUE(LampWorld::On(w.lamp->yellowLights, 0));
    EXPECT_TRUE(LampWorld::On(w.lamp->yellowLights, 1));
    EXPECT_TRUE(LampWorld::On(w.lamp->redLights, 0));
    // The change: green, yellow off, the red-phase object gone.
    w.engine.Run(1.0f, 0.05f);
    EXPECT_FALSE(w.lamp->isRed);
    EXPECT_FALSE(w.redPhase->activeSelf());
    EXPECT_FALSE(LampWorld::On(w.lamp->yellowLights, 0));
    EXPECT_FALSE(LampWorld::On(w.lamp->redLights, 1));
    EXPECT_TRUE(LampWorld::On(w.lamp->greenLights, 1));
}

TEST(Vant_TrafficLamp, DeactivationPausesAndReactivationReappliesTheRedPhase) {
    LampWorld w(10, 15, true);
    w.root->SetActive(true);
    // Slightly over 4 s, so the fourth tick is certainly in: 10 - 4 leaves 6.
    w.engine.Run(4.02f, 0.05f);
    EXPECT_FLOAT_EQ(w.lamp->lightDuration, 6);
    w.root->SetActive(false);
    // Thirty seconds is more than a full red and green together, so a light that kept counting
    // while inactive could not still hold the same 6 s.
    w.engine.Run(30.0f, 0.05f);
    EXPECT_TRUE(w.lamp->isRed);
    EXPECT_FLOAT_EQ(w.lamp->lightDuration, 6);
    w.redPhase->SetActive(false);  // whatever happened to it meanwhile
    w.root->SetActive(true);
    EXPECT_TRUE(w.redPhase->activeSelf());
    // The remaining 6 s run on after reactivation: the phase neither starts over at 10 nor skips
    // the time spent inactive.
    EXPECT_EQ(w.Changes(6), std::vector<int>{6});
}

TEST(Vant_TrafficLamp, WithoutCountingItChangesOnlyWhenToggled) {
    LampWorld w(2, 2, true);
    w.lamp->isCountDown = false;
    w.root->SetActive(true);
    // With 2 s phases a counting light would have changed several times in these 10 s.
    EXPECT_TRUE(w.Changes(10).empty());
    w.lamp->ToggleLight();
    EXPECT_FALSE(w.lamp->isRed);
    EXPECT_FALSE(w.redPhase->activeSelf());
    EXPECT_TRUE(LampWorld::On(w.lamp->greenLights, 0));
    // canCount off stops a cycling light as well.
    w.lamp->isCountDown = true;
    // Both flags have to be on for the cycle to run, so clearing this one is enough to stop it.
    w.lamp->canCount = false;
    EXPECT_TRUE(w.Changes(10).empty());
}

TEST(Vant_TrafficLamp, ShortOrEmptyLampListsAreSkipped) {
    struct Case {
        const char* name;
        size_t reds, yellows, greens;
    } cases[] = {
        {"no yellow lamps", 2, 0, 2},
        {"fewer greens than reds", 3, 3, 1},
        {"no lamps at all", 0, 0, 0},
        {"only reds", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Red 2 and green 3 give changes at 2, 5, 7 and 10. The expected times are the same for
        // every row, because the lists must not affect the timing.
        LampWorld w(2, 3, true, 0, c.reds, c.yellows, c.greens);
        w.root->SetActive(true);
        EXPECT_EQ(w.Changes(10), (std::vector<int>{2, 5, 7, 10}));
        // Four changes bring the light back to red, so every red lamp is on, however short the
        // other lists are.
        for (size_t i = 0; i < c.reds; ++i) EXPECT_TRUE(LampWorld::On(w.lamp->redLights, i));
        // The toggle goes to green and meets an empty reference at the end of the list. It has to
        // pass over it and still light the real lamps.
        w.lamp->greenLights.push_back(Ref<GameObject>());  // an empty entry
        w.lamp->ToggleLight();
        for (size_t i = 0; i < c.greens; ++i) EXPECT_TRUE(LampWorld::On(w.lamp->greenLights, i));
    }
}

}  // namespace
