// The spawn point: it places the bus at the start of a new drive in its city, stands back while a
// saved drive waits, and places the bus once per drive.
#include "traffic/Vant_SpawnPoint.h"

#include "FlowTestWorld.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"

using namespace trayek;
using flow_test::FlowTest;

namespace {

using SpawnPointTest = FlowTest;

TEST_F(SpawnPointTest, PlacesTheBusOnlyInTheStartCityOfANewDrive) {
    struct Case {
        const char* name;
        const char* startCity;
        const char* loaded;  // the map that comes in
        bool savedDrive;
        bool placed;
    };
    const Case cases[] = {
        {"the start city's spawn point places the bus", "Jakarta", "Jakarta", false, true},
        {"a saved drive waits: it stands back", "Jakarta", "Jakarta", true, false},
        {"a neighbouring map's spawn point stands back", "Jakarta", "Bandung", false, false},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetString("StartCity", c.startCity);
        SaveStore::DeleteKey(Vant_EasySaveManager::LAST_POS);
        SaveStore::DeleteKey(Vant_EasySaveManager::START_SESSION);
        if (c.savedDrive) Vant_EasySaveManager::SetLastPosition({-5, 0, -5});
        bus->transform().SetPosition({0, 0, 0});
        Vant_MapManager& m = StartManager(false);
        m.startMap = c.startCity;
        m.AddScene(c.loaded, std::string(c.loaded) == c.startCity);
        ASSERT_TRUE(StepUntilLoaded(c.loaded)) << c.name;
        Frames(2);
        const glm::vec3 spawn = spawnAt[c.loaded];
        EXPECT_EQ(Mathf::Approximately(BusAt(), spawn), c.placed) << c.name;
        if (c.placed) {
            EXPECT_TRUE(Mathf::Approximately(bus->transform().rotation(), Mathf::Euler(0, 90, 0))) << c.name;
            EXPECT_EQ(Vant_EasySaveManager::Start_Location(), c.loaded) << c.name;
        } else {
            EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "") << c.name;
        }
        m.RemoveScene(c.loaded);
        Destroy(&m.gameObject());
        Frames(2);
    }
}

TEST_F(SpawnPointTest, PlacesTheBusOncePerDriveNotAgainWhenABorderBringsTheMapBack) {
    Vant_MapManager& m = StartManager();
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    ASSERT_TRUE(Mathf::Approximately(BusAt(), spawnAt["Jakarta"]));

    // The bus drives off into Bandung; a border releases Jakarta and later asks for it again.
    bus->transform().SetPosition({300, 0, 900});
    m.AddScene("Bandung", false);
    m.RemoveScene("Jakarta");
    ASSERT_TRUE(StepUntilLoaded("Bandung"));
    m.AddScene("Jakarta", false);
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    Frames(3);
    EXPECT_TRUE(Mathf::Approximately(BusAt(), glm::vec3(300, 0, 900)));

    // A new drive (a new driving scene's manager) places it again.
    Destroy(&m.gameObject());
    m.RemoveScene("Jakarta");
    Frames(2);
    StartManager();
    ASSERT_TRUE(StepUntilLoaded("Jakarta"));
    EXPECT_TRUE(Mathf::Approximately(BusAt(), spawnAt["Jakarta"]));
}

}  // namespace
