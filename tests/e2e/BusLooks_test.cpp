// What the player reads off the bus in the demo drive through Jakarta: its destination signs name
// the next stop of the route and move on to the following one once the bus has served it (a bus
// that follows no route, the counter-case, keeps its own text); the dashboard and the lamps follow
// the vehicle: the brake lamps burn while it brakes, the steering wheel turns with the steered
// wheels and the gear read-out names the gear. The strobe bar stands on the roof of whichever body
// is shown, in the drive and in the lobby, and the bus collides as the body it shows; the city's AI
// buses name the places their descriptions send them.
#include "core/BusBodySwitch.h"
#include "core/BusDestinationSign.h"
#include "core/BusInstruments.h"
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "support/TestSupport.h"
#include "traffic/Vant_MarvoBusAI.h"
#include "traffic/Vant_ObjectPool.h"
#include "ui/Vant_LobbyBusManager.h"
#include "ui/Vant_RouteGuide.h"
#include "world/DotLettering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct BusLooksTest : ::testing::Test {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        engine = std::make_unique<Engine>(7);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    void TearDown() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    template <typename T>
    static T* OnBus() {
        Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
        return bus ? bus->gameObject().GetComponentInChildren<T>() : nullptr;
    }
};

TEST_F(BusLooksTest, TheDestinationSignNamesTheNextStopAndMovesOnAfterIt) {
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->startAfterTerminal = true;
    engine->RunFrames(30);
    BusDestinationSign* sign = OnBus<BusDestinationSign>();
    Vant_RouteGuide* guide = Vant_RouteGuide::ForBus();
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(guide, nullptr);
    const int first = guide->nextIndex();
    ASSERT_GE(first, 0);
    const std::string firstName = DotLettering::SignText(guide->names[size_t(first)]);
    ASSERT_FALSE(firstName.empty());
    EXPECT_EQ(sign->shownText(), firstName) << "the sign names the stop the bus heads for";
    EXPECT_NE(sign->shownText(), DotLettering::SignText(sign->idleText));

    ASSERT_TRUE(RunUntil([&] { return guide->nextIndex() != first; }, 240))
        << "the bus never left its first stop";
    engine->RunFrames(30);  // the sign looks at the route four times a second
    const std::string secondName = DotLettering::SignText(guide->NextName());
    EXPECT_NE(secondName, firstName);
    EXPECT_EQ(sign->shownText(), secondName) << "after the first stop the sign names the next one";

    // The counter-case: a sign told not to follow the route shows its own text.
    sign->followRoute = false;
    engine->RunFrames(30);
    EXPECT_EQ(sign->shownText(), DotLettering::SignText(sign->idleText));
}

TEST_F(BusLooksTest, TheBrakeLampsTheSteeringWheelAndTheGearFollowTheVehicle) {
    BusInstruments* dash = OnBus<BusInstruments>();
    ASSERT_NE(dash, nullptr);
    ASSERT_TRUE(dash->brakeLights && dash->steeringWheel);
    VehicleController* v = Vant_BusElementAssistant::Vehicle();
    ASSERT_NE(v, nullptr);
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->startAfterTerminal = true;

    bool sawBraking = false, sawDriving = false, sawTurning = false, sawGear = false;
    RunUntil(
        [&] {
            const bool lit = dash->brakeLights->activeSelf();
            if (v->brakeApplied() > 0.2f) {
                sawBraking = true;
                EXPECT_TRUE(lit) << "braking at " << v->speed() << " km/h";
            } else if (v->brakeApplied() < 0.01f && v->driveInput() > 0.2f) {
                sawDriving = true;
                EXPECT_FALSE(lit) << "driving at " << v->speed() << " km/h";
            }
            if (std::fabs(v->steerAngle()) > 5) {
                sawTurning = true;
                const float wheel = dash->steeringWheel->localEulerAngles().z;
                const float turned = std::fabs(std::remainder(wheel, 360.0f));
                EXPECT_GT(turned, 20.0f) << "the wheels steer " << v->steerAngle() << " degrees";
            }
            if (v->engineRunning() && v->currentGear() >= 1) {
                sawGear = true;
                EXPECT_EQ(dash->GearLabel(), std::to_string(v->currentGear() + 1));
            }
            return sawBraking && sawDriving && sawTurning && sawGear;
        },
        120);
    EXPECT_TRUE(sawBraking && sawDriving && sawTurning && sawGear)
        << "braking " << sawBraking << ", driving " << sawDriving << ", turning " << sawTurning << ", gear "
        << sawGear;
}

// The AI buses out in each city name where their descriptions send them, not one text for all.
struct AIBusSign {
    const char* city;
    std::set<std::string> destinations;  // as the city's description names them
};
void PrintTo(const AIBusSign& c, std::ostream* os) { *os << c.city; }

struct AIBusSignTest : ::testing::TestWithParam<AIBusSign> {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;
    ~AIBusSignTest() override { engine.reset(); }
};

TEST_P(AIBusSignTest, EachAIBusNamesADestinationOfItsCity) {
    engine = std::make_unique<Engine>(5);
    PlayerPrefs::SetString("StartCity", GetParam().city);
    AudioOutput::Silent();
    ConfigureGame();
    SceneManager::LoadScene("Essential");
    for (int i = 0; i < 180 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
    ASSERT_TRUE(Vant_MapManager::BusPlaced());
    engine->RunFrames(5);
    std::set<std::string> shown;
    for (Vant_MarvoBusAI* b : FindObjectsOfType<Vant_MarvoBusAI>()) {
        if (!Vant_ObjectPool::IsLive(b->gameObject())) continue;
        BusDestinationSign* sign = b->gameObject().GetComponentInChildren<BusDestinationSign>();
        ASSERT_NE(sign, nullptr) << b->gameObject().name;
        EXPECT_EQ(GetParam().destinations.count(sign->shownText()), 1u)
            << "an AI bus reads \"" << sign->shownText() << "\"";
        shown.insert(sign->shownText());
    }
    EXPECT_EQ(shown, GetParam().destinations) << "every bus the city places shows its own destination";
}

INSTANTIATE_TEST_SUITE_P(
    BothCities, AIBusSignTest,
    ::testing::Values(AIBusSign{"Jakarta", {"BLOK M", "SENEN", "KALIDERES", "PULO GADUNG"}},
                      AIBusSign{"Bandung", {"LEUWI PANJANG", "CICAHEUM"}}),
    [](const ::testing::TestParamInfo<AIBusSign>& i) { return std::string(i.param.city); });

// The strobe bar and the collision box against the roof of the body shown, with a strobe bought
// and chosen: the high-decker and, much taller, the double-decker.
struct Body {
    const char* name;
    bool sdd;
};
void PrintTo(const Body& b, std::ostream* os) { *os << b.name; }

struct BusBodyTest : ::testing::TestWithParam<Body> {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        engine = std::make_unique<Engine>(7);
        Vant_EasySaveManager::SetSDD_Unlocked(GetParam().sdd);
        Vant_EasySaveManager::SetSDD(GetParam().sdd);
        Vant_EasySaveManager::SetStroboUnlocked(0, true);
        Vant_EasySaveManager::SetUSED_STROBO(0);
        AudioOutput::Silent();
        ConfigureGame();
    }
    ~BusBodyTest() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    // The top of the shown body's painted shell, in world space; the other body must be hidden.
    static float ShownRoof(const BusBodySwitch& sw) {
        const GameObject* shown = GetParam().sdd ? sw.bodySDD.Get() : sw.bodySHD.Get();
        const GameObject* hidden = GetParam().sdd ? sw.bodySHD.Get() : sw.bodySDD.Get();
        EXPECT_TRUE(shown && shown->activeInHierarchy()) << "the chosen body is not shown";
        EXPECT_TRUE(hidden && !hidden->activeSelf()) << "the other body is shown too";
        if (!shown) return 0;
        for (MeshRenderer* r : shown->GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject().name == "Shell") return r->bounds().max().y;
        ADD_FAILURE() << "the shown body has no shell";
        return 0;
    }
    // The strobe bar's lamps sit on that roof: not sunk into it, not floating above it.
    static void ExpectOnRoof(const GameObject& strobe, float roof) {
        std::vector<MeshRenderer*> lamps = strobe.GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_FALSE(lamps.empty());
        for (const MeshRenderer* lamp : lamps) {
            const Bounds b = lamp->bounds();
            EXPECT_GE(b.min().y, roof - 0.03f) << lamp->gameObject().name << " is inside the body";
            EXPECT_LE(b.min().y, roof + 0.1f) << lamp->gameObject().name << " floats over the roof";
        }
    }
};

TEST_P(BusBodyTest, InTheDriveTheStrobeBarStandsOnTheShownRoofAndTheBusCollidesAsTall) {
    SceneManager::LoadScene("Essential");
    ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    Vant_BusElementAssistant& bus = *Vant_BusElementAssistant::_Instance;
    bus.ToggleStrobo();
    engine->RunFrames(3);
    const BusBodySwitch* sw = bus.gameObject().GetComponentInChildren<BusBodySwitch>();
    ASSERT_NE(sw, nullptr);
    const float roof = ShownRoof(*sw);
    ASSERT_TRUE(bus.strobo && bus.strobo->activeInHierarchy()) << "the strobe is not on";
    ExpectOnRoof(*bus.strobo, roof);

    const BoxCollider* box = bus.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->bounds().max().y, roof, 0.05f) << "the collision box ends elsewhere than the roof";
    EXPECT_LT(box->bounds().min().y, bus.transform().position().y + 0.6f) << "the box lost its lower part";
}

TEST_P(BusBodyTest, InTheLobbyTheStrobeBarStandsOnTheShownRoof) {
    SceneManager::LoadScene("Home");
    ASSERT_TRUE(RunUntil([] { return Vant_LobbyBusManager::Instance.Get() != nullptr; }, 2));
    engine->RunFrames(3);
    Vant_LobbyBusManager& garage = *Vant_LobbyBusManager::Instance.Get();
    const std::vector<BusBodySwitch*> switches = FindObjectsOfType<BusBodySwitch>();
    ASSERT_EQ(switches.size(), 1u);
    ASSERT_TRUE(garage.stroboObject && garage.stroboObject->activeInHierarchy()) << "the strobe is not shown";
    const float roof = ShownRoof(*switches[0]);
    ExpectOnRoof(*garage.stroboObject, roof);

    // Switching the body in the garage carries the bar to the other roof.
    garage.SetSDD(!GetParam().sdd);
    engine->RunFrames(2);
    const GameObject* other = GetParam().sdd ? switches[0]->bodySHD.Get() : switches[0]->bodySDD.Get();
    ASSERT_TRUE(other && other->activeInHierarchy());
    for (MeshRenderer* r : other->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject().name == "Shell") ExpectOnRoof(*garage.stroboObject, r->bounds().max().y);
}

INSTANTIATE_TEST_SUITE_P(BothBodies, BusBodyTest, ::testing::Values(Body{"SHD", false}, Body{"SDD", true}),
                         [](const ::testing::TestParamInfo<Body>& i) { return std::string(i.param.name); });

}  // namespace
