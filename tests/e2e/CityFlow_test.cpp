// From start-up into the city, as the game runs it from its content: the splash screen opens the
// lobby, the lobby's Play and Drive buttons open the loading screen, which opens the driving scene; the map
// manager brings Jakarta in and its spawn point places the bus, which then stands on the road.
#include "core/Vant_BusElementAssistant.h"
#include "engagement/Vant_LocalizationManager.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_TerminalBehaviour.h"
#include "support/TestSupport.h"
#include "traffic/Vant_SpawnPoint.h"
#include "ui/Vant_RouteGuide.h"
#include "world/Vant_DayNightController.h"
#include "world/Vant_RoatateCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace trayek;

namespace {

using test_support::MemoryStore;

struct CityFlowTest : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    MemoryStore store;
    Engine engine;

    CityFlowTest() {
        AudioOutput::Silent();
        ConfigureGame();
    }

    // Steps until `done` holds, at most `seconds`; false if it never did.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine.Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    static bool Active(const char* scene) { return SceneManager::GetActiveScene().name() == scene; }

    // Start-up to the driving scene with the bus placed in the start city.
    void DriveIn(const char* city = "Jakarta") {
        SceneManager::LoadScene(0);
        ASSERT_TRUE(RunUntil([] { return Active("Home"); }, 20))
            << "the splash screen never opened the lobby";
        // The lobby's Play button opens the trip screen with the Drive button.
        GameObject* play = GameObject::Find("PlayButton");
        ASSERT_NE(play, nullptr);
        play->GetComponent<Button>()->Click();
        GameObject* start = GameObject::Find("StartButton");
        ASSERT_NE(start, nullptr);
        start->GetComponent<Button>()->Click();
        ASSERT_TRUE(RunUntil([] { return Active("Loading"); }, 1));
        ASSERT_TRUE(RunUntil([] { return Active("Essential"); }, 4))
            << "the loading screen never opened the drive";
        ASSERT_TRUE(
            RunUntil([&] { return SceneManager::IsLoaded(city) && Vant_MapManager::BusPlaced(); }, 2));
    }
};

TEST_F(CityFlowTest, StartUpLeadsThroughTheLobbyIntoJakartaWithTheBusAtItsStart) {
    LogCapture log;
    DriveIn();
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    ASSERT_NE(bus, nullptr);
    auto spawns = FindObjectsOfType<Vant_SpawnPoint>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_LT(glm::distance(bus->transform().position(), spawns[0]->transform().position()), 0.5f);
    EXPECT_TRUE(bus->cam && bus->cam->gameObject().activeInHierarchy()) << "the camera comes on with the bus";
    EXPECT_TRUE(bus->uiCanvas && bus->uiCanvas->activeInHierarchy()) << "so does the HUD";
    EXPECT_FALSE(SceneManager::IsLoaded("Loading"));
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(CityFlowTest, TheChosenCityIsWhereTheDriveBegins) {
    PlayerPrefs::SetString("StartCity", "Bandung");
    DriveIn("Bandung");
    EXPECT_TRUE(SceneManager::IsLoaded("Bandung"));
    EXPECT_FALSE(SceneManager::IsLoaded("Jakarta"));
    auto spawns = FindObjectsOfType<Vant_SpawnPoint>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->location, "Bandung");
    EXPECT_LT(glm::distance(Vant_BusElementAssistant::_Instance->transform().position(),
                            spawns[0]->transform().position()),
              0.5f);
}

TEST_F(CityFlowTest, TheBusSettlesOnTheRoadWithEveryWheelOnTheAsphalt) {
    DriveIn();
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    ASSERT_NE(bus, nullptr);
    const glm::vec3 start = bus->transform().position();
    engine.Run(3, kDt);
    VehicleController* vehicle = bus->GetComponent<VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_EQ(vehicle->wheels().size(), 4u);
    EXPECT_TRUE(vehicle->isGrounded());
    EXPECT_LT(glm::distance(bus->transform().position(), start), 1.0f) << "it stands where it was put";
    EXPECT_GT(glm::dot(bus->transform().up(), glm::vec3(0, 1, 0)), 0.99f) << "upright";
    for (const auto& w : vehicle->wheels()) {
        ASSERT_TRUE(w);
        glm::vec3 centre;
        glm::quat rotation;
        w->GetWorldPose(centre, rotation);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(centre, {0, -1, 0}, hit, 2, ~LayerMask::GetMask("Player"),
                                     QueryTriggers::Ignore))
            << w->gameObject().name;
        EXPECT_EQ(hit.layer, LayerMask::NameToLayer("Road")) << w->gameObject().name << " is off the road";
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f) << w->gameObject().name;
    }
}

// The HUD names the next stop of the route: the first one ahead at the start, the one after it
// once the bus has been at a stop and driven on, with an arrow toward it and the distance.
TEST_F(CityFlowTest, TheGuidanceNamesTheNextStopFromTheStartAndAfterTheFirstStop) {
    DriveIn();
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    ASSERT_NE(bus, nullptr);
    auto label = [](const char* name) -> std::string {
        GameObject* o = GameObject::Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no " + std::string(name) + ">";
    };
    auto at = [&](glm::vec3 p) {
        bus->transform().SetPosition(p);
        engine.Run(0.2f, kDt);
    };
    engine.Run(0.2f, kDt);
    EXPECT_EQ(label("GuideNextLabel"), "Next stop: Slipi");
    EXPECT_EQ(label("GuideDistanceLabel"), "80 m") << "from the depot at 30 m to the stop at 110 m";
    EXPECT_EQ(label("GuideArrow"), "\u2191") << "straight ahead";

    // Past the stop without stopping there still leaves it next; at it and beyond moves on.
    at({112, 0.3f, 5.25f});
    EXPECT_EQ(label("GuideNextLabel"), "Next stop: Slipi");
    const Vant_RouteGuide* guide = Vant_RouteGuide::ForBus();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->atPlace());
    at({150, 0.3f, 5.25f});
    EXPECT_EQ(label("GuideNextLabel"), "Next stop: Semanggi");
    at({190, 0.3f, 5.25f});
    EXPECT_EQ(label("GuideNextLabel"), "Next stop: Semanggi") << "the next stop stays until it is reached";

    // A bus placed elsewhere starts afresh from the first place ahead of it.
    at({40, 0.3f, 5.25f});
    EXPECT_EQ(label("GuideNextLabel"), "Next stop: Slipi");

    // The guidance speaks the language chosen in the settings.
    Vant_LocalizationManager::Localization(1);
    Vant_LocalizationManager::onLocalizationChanged.Raise(1);
    engine.Run(0.2f, kDt);
    EXPECT_EQ(label("GuideNextLabel"), "Halte: Slipi");
}

// The minimap marks the stop the guidance names, and only it, besides the terminals.
TEST_F(CityFlowTest, TheMinimapMarksTheNextStopAndTheTerminals) {
    DriveIn();
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    ASSERT_NE(bus, nullptr);
    auto marked = [] {
        std::vector<std::string> names;
        for (auto* s : FindObjectsOfType<Vant_HalteBehaviour>())
            if (Transform* m = s->transform().Find("Minimap Mark"); m && m->gameObject().activeSelf())
                names.push_back(s->gameObject().name);
        return names;
    };
    engine.Run(0.2f, kDt);
    EXPECT_EQ(marked(), std::vector<std::string>{"Halte Slipi"});
    bus->transform().SetPosition({112, 0.3f, 5.25f});
    engine.Run(0.2f, kDt);
    bus->transform().SetPosition({150, 0.3f, 5.25f});
    engine.Run(0.2f, kDt);
    EXPECT_EQ(marked(), std::vector<std::string>{"Halte Semanggi"});
    int terminals = 0;
    for (auto* t : FindObjectsOfType<Vant_TerminalBehaviour>()) {
        Transform* m = t->transform().Find("Minimap Mark");
        ASSERT_NE(m, nullptr) << t->gameObject().name;
        EXPECT_TRUE(m->gameObject().activeInHierarchy()) << t->gameObject().name;
        ++terminals;
    }
    EXPECT_GT(terminals, 0);
}

// The city's sky domes ride on the viewer and follow the game's hour; its free-look camera
// takes the view on its key and gives it back.
TEST_F(CityFlowTest, TheSkyDomesFollowTheViewerAndTheHourAndTheFreeLookTakesTheView) {
    DriveIn();
    Vant_DayNightController* cycle = Vant_DayNightController::Instance.Get();
    ASSERT_NE(cycle, nullptr);
    ASSERT_FALSE(cycle->starSpheres.empty());
    ASSERT_FALSE(cycle->cloudSpheres.empty());
    Sky* sky = cycle->followSky.Get();
    ASSERT_NE(sky, nullptr);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    sky->hour = 22;
    engine.Run(0.5f, kDt);
    EXPECT_FLOAT_EQ(cycle->currentTime, 22);
    EXPECT_LT(glm::distance(cycle->transform().position(), main->transform().position()), 0.5f);
    GameObject* stars = cycle->starSpheres[0].Get();
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(stars->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_GT(stars->GetComponent<MeshRenderer>()->bounds().size.y, 50.0f) << "a dome high over the city";

    InputState in;
    auto press = [&](InputControl c) {
        std::array<float, kInputControlCount> v{};
        v[size_t(c)] = 1;
        in.Advance(v);
        Vant_RoatateCamera::ApplyInputToAll(in);
        in.Advance({});
        engine.Run(0.1f, kDt);
    };
    press(InputControl::FreeLook);
    ASSERT_TRUE(Vant_RoatateCamera::FreeLookShown());
    EXPECT_FALSE(main->enabled()) << "the free look stands in for the driving view";
    Camera* shown = Camera::main();
    EXPECT_TRUE(shown == nullptr || shown != main);
    press(InputControl::FreeLook);
    EXPECT_FALSE(Vant_RoatateCamera::FreeLookShown());
    EXPECT_TRUE(main->enabled());
}

}  // namespace
