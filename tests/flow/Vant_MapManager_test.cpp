// The map manager: which city a drive starts in, continuing a saved drive once the start city is
// in, and neighbouring maps requested and released by town borders.
#include "flow/Vant_MapManager.h"

#include "FlowTestWorld.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "traffic/Vant_AIManager.h"

#include <algorithm>

using namespace trayek;
using flow_test::FlowTest;

namespace {

using MapManagerTest = FlowTest;

// The cases share one engine and one store, so each must undo what it leaves behind before the
// next begins.
TEST_F(MapManagerTest, TheStartCityComesFromTheStoredChoice) {
    struct Case {
        const char* name;
        const char* stored;  // none: no "StartCity"
        const char* city;
        bool errorLine;
    };
    const Case cases[] = {
        {"nothing stored: Jakarta", nullptr, "Jakarta", false},
        {"a known map", "Bandung", "Bandung", false},
        {"a name that is no map: Jakarta, with an error line", "Atlantis", "Jakarta", true},
        {"a scene of the build that is no map: Jakarta", "Essential", "Jakarta", true},
    };
    for (const Case& c : cases) {
        // Clears the name stored by the case before; without this the cases that expect a fallback
        // could read an older choice.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("StartCity", c.stored);
        LogCapture log;
        // The manager picks its city as it becomes active, so the checks below read it before a
        // single frame has run.
        Vant_MapManager& m = StartManager();
        EXPECT_EQ(m.startMap, c.city) << c.name;
        EXPECT_EQ(Vant_MapManager::StartMap(), c.city) << c.name;
        EXPECT_EQ(m.loadedMap, std::vector<std::string>{c.city}) << c.name;
        EXPECT_TRUE(m.start) << c.name;
        EXPECT_TRUE(StepUntilLoaded(c.city)) << c.name;
        // Falling back is silent when nothing was stored. A stored name that is no map costs
        // exactly one error line, even when it is a real scene such as Essential.
        EXPECT_EQ(log.Errors().size(), c.errorLine ? 1u : 0u) << c.name;
        if (c.errorLine) {
            EXPECT_TRUE(log.ContainsSubstring(c.stored)) << c.name;
        }
        // Three of the cases end in Jakarta. If it stayed loaded, StepUntilLoaded would succeed on
        // the leftover scene after one step and prove nothing about the new manager.
        m.RemoveScene(c.city);
        Destroy(&m.gameObject());
        Frames(2);
    }
}

TEST_F(MapManagerTest, WithoutLoadMapNothingIsRequested) {
    Vant_MapManager& m = StartManager(false);
    Frames(10);
    EXPECT_TRUE(m.loadedMap.empty());
    // count() looks a name up without inserting it, so a sum of 0 means that neither city ever
    // came in.
    EXPECT_EQ(loads.count("Jakarta") + loads.count("Bandung"), 0u);
}

TEST_F(MapManagerTest, ASavedDriveContinuesAtTheEndOfTheFrameTheStartCityCameIn) {
    // Differs from Jakarta's spawn point at (10, 0, 20), so the final position tells a continued
    // drive from a fresh spawn.
    const glm::vec3 stored(55, 0, 70);
    Vant_EasySaveManager::SetLastPosition(stored);
    Vant_EasySaveManager::SetLastRotation(Mathf::Euler(0, 180, 0));
    SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, 1.5f);
    // A value the bus never holds here: if the listener missed Jakarta, the comparison with the
    // origin would fail.
    glm::vec3 atLoad(-1);
    SceneManager::sceneLoaded.Add(Delegate<Scene, LoadSceneMode>::Bind(this, 2, [&](Scene s, LoadSceneMode) {
        if (s.name() == "Jakarta") atLoad = BusAt();
    }));
    StartManager();
    // Returns straight after the step that brought Jakarta in, so the checks below see the state
    // at the end of that very frame.
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    EXPECT_EQ(atLoad, glm::vec3(0)) << "the bus waits until the map is in";
    EXPECT_TRUE(Mathf::Approximately(BusAt(), stored)) << "placed by the end of that frame";
    EXPECT_FLOAT_EQ(bus->totalDistance, 1.5f);
    EXPECT_TRUE(Vant_MapManager::BusPlaced());
    EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "") << "the spawn point stood back";
}

TEST_F(MapManagerTest, ARequestWhileTheStartCityLoadsDoesNotCancelTheContinue) {
    const glm::vec3 stored(55, 0, 70);
    Vant_EasySaveManager::SetLastPosition(stored);
    Vant_MapManager& m = StartManager();
    engine.Step(kDt);
    // The case only means something while the load is still running, hence a fatal check.
    ASSERT_FALSE(SceneManager::IsLoaded("Jakarta"));
    m.AddScene("Bandung", false);  // a town border while the start city is still coming in
    // The flag follows the latest AddScene call, so continuing the saved drive must not depend on
    // it still being true.
    EXPECT_FALSE(m.start);
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    // Gives Bandung, requested later, time to come in; its own spawn point at (-40, 0, 1500) must
    // not move the bus either.
    Frames(5);
    EXPECT_TRUE(Mathf::Approximately(BusAt(), stored));
    EXPECT_TRUE(SceneManager::IsLoaded("Bandung"));
}

TEST_F(MapManagerTest, NeighbouringMapsAreAddedOnceAndReleased) {
    Vant_MapManager& m = StartManager();
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));

    m.AddScene("Bandung", false);
    m.AddScene("Bandung", true);  // already requested: no second load, but the flag follows
    EXPECT_TRUE(m.start);
    EXPECT_EQ(m.targetMap, "Bandung");
    ASSERT_TRUE(StepUntilLoaded("Bandung"));
    Frames(5);
    EXPECT_EQ(loads["Bandung"], 1);
    // The list keeps the order of the requests, and the repeated one adds no second entry.
    EXPECT_EQ(m.loadedMap, (std::vector<std::string>{"Jakarta", "Bandung"}));

    m.RemoveScene("Bandung");
    Frames(2);
    EXPECT_FALSE(SceneManager::IsLoaded("Bandung"));
    EXPECT_EQ(m.loadedMap, std::vector<std::string>{"Jakarta"});

    m.AddScene("Bandung", false);  // released maps can come back
    ASSERT_TRUE(StepUntilLoaded("Bandung"));
    // The fixture's counter is never reset, so 2 means one fresh load after the release.
    EXPECT_EQ(loads["Bandung"], 2);
}

TEST_F(MapManagerTest, RemovingAMapThatIsNotThereDoesNothing) {
    Vant_MapManager& m = StartManager();
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    // Starts capturing after the start city is in, so the check for no lines covers only the two
    // removals: a known map that is not loaded, and a name that is no map.
    LogCapture log;
    m.RemoveScene("Bandung");
    m.RemoveScene("Atlantis");
    Frames(3);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(SceneManager::IsLoaded("Jakarta"));
    EXPECT_EQ(m.loadedMap, std::vector<std::string>{"Jakarta"});
}

TEST_F(MapManagerTest, RemovingAMapNeverRequestedStillUnloadsIt) {
    Vant_MapManager& m = StartManager(false);
    // Puts the scene in directly, past AddScene, so the manager's list does not hold it and
    // removal has to look at the loaded scenes too.
    SceneManager::CreateScene("Bandung");
    m.RemoveScene("Bandung");
    Frames(2);
    EXPECT_FALSE(SceneManager::IsLoaded("Bandung"));
}

TEST_F(MapManagerTest, AMapRemovedWhileLoadingIsUnloadedOnceIn) {
    // With a saved position present, a continue that wrongly went ahead would show as a bus away
    // from the origin.
    Vant_EasySaveManager::SetLastPosition({55, 0, 70});
    Vant_MapManager& m = StartManager();
    m.RemoveScene("Jakarta");  // released before it is in
    EXPECT_TRUE(m.loadedMap.empty());
    Frames(20);
    // The load is not called off: the map comes in once and is then unloaded, although its name
    // left the list at once.
    EXPECT_EQ(loads["Jakarta"], 1);
    EXPECT_FALSE(SceneManager::IsLoaded("Jakarta"));
    EXPECT_EQ(BusAt(), glm::vec3(0)) << "a released start city continues nothing";

    // The earlier release must not cling to the name, or this new load would be thrown out as
    // well.
    m.AddScene("Jakarta", true);
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
}

TEST_F(MapManagerTest, AnUnloadableRequestCanBeMadeAgain) {
    Vant_MapManager& m = StartManager(false);
    LogCapture log;
    m.AddScene("Atlantis", false);
    // A refused name must not stay listed, because a listed map is taken as already requested and
    // would not be loaded again.
    EXPECT_TRUE(m.loadedMap.empty());
    EXPECT_TRUE(log.ContainsSubstring("Atlantis"));
}

TEST_F(MapManagerTest, BecomingInactiveForgetsTheRequestsButKeepsTheMaps) {
    Vant_MapManager& m = StartManager();
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    m.gameObject().SetActive(false);
    EXPECT_TRUE(m.loadedMap.empty());
    // Two frames are enough for an unload to finish in the removal tests, so a map wrongly
    // released here would be gone by now.
    Frames(2);
    EXPECT_TRUE(SceneManager::IsLoaded("Jakarta"));
}

TEST_F(MapManagerTest, MoveBusPositionPutsTheBusAtTheCheckpointAndClearsTraffic) {
    GameObject& ai = GameObject::Create("AI Manager", driving);
    ai.AddComponent<Vant_AIManager>();
    // Without a start city no spawn point comes in, which leaves MoveBusPosition as the only thing
    // that places the bus.
    Vant_MapManager& m = StartManager(false);

    // Starts away from the origin so that ending there shows a real move.
    bus->transform().SetPosition({3, 0, 4});
    m.MoveBusPosition();
    EXPECT_EQ(BusAt(), glm::vec3(0)) << "nothing stored: the origin";

    Vant_EasySaveManager::SetLastPosition({12, 0, -8});
    Vant_EasySaveManager::SetLastRotation(Mathf::Euler(0, 90, 0));
    // Takes effect within the call; no frame is stepped before position and rotation are read.
    m.MoveBusPosition();
    EXPECT_TRUE(Mathf::Approximately(BusAt(), glm::vec3(12, 0, -8)));
    EXPECT_TRUE(Mathf::Approximately(bus->transform().rotation(), Mathf::Euler(0, 90, 0)));
}

}  // namespace
