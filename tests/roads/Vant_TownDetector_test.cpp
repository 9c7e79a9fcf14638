// Town borders: the neighbouring map loaded as the bus approaches, released 5 s after it has
// left, kept when the bus is back in time, and released once in when it is let go while loading.
#include "roads/Vant_TownDetector.h"
#include "flow/FlowTestWorld.h"
#include "platform/engine/Component.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace trayek;

namespace {

// The border sits in the driving scene, and the tests call its trigger callbacks directly, so the
// bus never has to move. The loads map from the base fixture counts the loads by scene name.
struct TownDetectorTest : flow_test::FlowTest {
    Vant_TownDetector* border = nullptr;
    Collider* busBody = nullptr;

    void SetUp() override {
        StartManager(false);
        GameObject& z = GameObject::Create("Border", driving);
        // The object stays inactive until the trigger, the scene name and both listeners are in
        // place. Entering then calls LoadMap, and leaving calls RemovingMap, which waits before it
        // releases.
        z.SetActive(false);
        z.AddComponent<BoxCollider>().isTrigger = true;
        border = &z.AddComponent<Vant_TownDetector>();
        border->connectionScene = "Bandung";
        border->OnPlayerEnter.AddListener(border, &Vant_TownDetector::LoadMap);
        border->OnPlayerExit.AddListener(border, &Vant_TownDetector::RemovingMap);
        z.SetActive(true);
        bus->gameObject().SetTag("Player");
        busBody = &bus->gameObject().AddComponent<BoxCollider>();
    }
    void Approach() { ComponentAccess::TriggerEnter(*border, *busBody); }
    void Leave() { ComponentAccess::TriggerExit(*border, *busBody); }
    // Adding 0.5 rounds to the nearest frame at 60 a second. A product such as 4.9 * 60 may land
    // just under 294, and plain truncation would then lose a frame.
    void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
};

// The 5 s wait is bracketed by 294 frames, when the map must still be there, and 312 frames, when
// it must be gone.
TEST_F(TownDetectorTest, TheNeighbourIsLoadedOnApproachAndReleasedFiveSecondsAfterLeaving) {
    struct Case {
        const char* name;
        std::function<void(TownDetectorTest&)> drive;
        int loads;
        bool loaded;
    } cases[] = {
        {"approach loads once",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Seconds(1);
             t.border->LoadMap();  // a second request without a release loads nothing more
             t.Seconds(1);
         },
         1, true},
        {"still there 4.9 s after leaving",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Seconds(1);
             t.Leave();
             t.Seconds(4.9f);
         },
         1, true},
        {"released 5 s after leaving",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Seconds(1);
             t.Leave();
             t.Seconds(5.2f);
         },
         1, false},
        {"back within 5 s keeps it",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Seconds(1);
             t.Leave();
             t.Seconds(3);
             t.Approach();
             // Ten more seconds go well past the moment the first release was due, so a release
             // that was merely delayed by the return would show.
             t.Seconds(10);
         },
         1, true},
        {"back after 5 s loads it again",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Seconds(1);
             t.Leave();
             t.Seconds(6);
             t.Approach();
             t.Seconds(1);
         },
         2, true},
        {"the bus in two of the volume's boxes leaves it only when out of both",
         [](TownDetectorTest& t) {
             t.Approach();
             t.Approach();  // the bus touches a second box of the volume
             t.Seconds(1);
             t.Leave();
             // Two entries and one exit leave the bus inside one box, so no release may start
             // however long the wait.
             t.Seconds(6);
         },
         1, true},
        {"released while still loading goes once in",
         [](TownDetectorTest& t) {
             t.Approach();
             t.engine.Step(kDt);
             // One frame after the approach the load has begun but not finished, which is the
             // state this case needs. A failed ASSERT leaves only the lambda, and the checks after
             // drive still run.
             ASSERT_TRUE(SceneManager::IsLoading("Bandung"));
             t.border->RemoveMap();
             t.Seconds(1);
         },
         1, false},
    };
    // The cases share one border and one load count, so each ends by undoing its own state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.drive(*this);
        EXPECT_EQ(loads["Bandung"], c.loads);
        EXPECT_EQ(SceneManager::IsLoaded("Bandung"), c.loaded);
        // A release must not stay marked as pending once the map is gone.
        EXPECT_FALSE(border->removing && !c.loaded);
        // Start the next case from nothing.
        border->gameObject().SetActive(false);  // lets go of the bus and of a pending release
        border->gameObject().SetActive(true);
        // Switching the border off drops a pending release but may leave the map loaded, so it is
        // removed here. Six frames then pass before the counts are cleared for the next case.
        if (SceneManager::IsLoaded("Bandung")) Vant_MapManager::_Instance.Get()->RemoveScene("Bandung");
        Seconds(0.1f);
        loads.clear();
    }
}

}  // namespace
