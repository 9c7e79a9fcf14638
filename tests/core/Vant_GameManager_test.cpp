// The session hub: which events each raising operation raises and in what order, the multicast
// rules on the hub's own events, the staged fine and its timing, and the shared static state.
#include "core/Vant_GameManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/vehicle/DrivingCamera.h"
#include "traffic/Vant_PassengerWaypoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// Shared by all recorders, so entries from different listeners land in one list in the order the
// calls happened. The fixture empties it, and tests empty it again just before the action they
// measure.
std::vector<std::string> heard;

// Listens to all twelve events of the hub and writes down what it hears.
class Recorder : public Component {
public:
    // Put in front of each entry to tell listeners apart, as in "x.TripEnd". Tests with a single
    // listener leave it empty.
    std::string label;
    void TransactionStart() { heard.push_back(label + "TransactionStart"); }
    void TransactionEnd() { heard.push_back(label + "TransactionEnd"); }
    void TollPaymentStart() { heard.push_back(label + "TollPaymentStart"); }
    void TollPaymentEnd() { heard.push_back(label + "TollPaymentEnd"); }
    void TripStart() { heard.push_back(label + "TripStart"); }
    void TripEnd() { heard.push_back(label + "TripEnd"); }
    void TilangStart() { heard.push_back(label + "TilangStart"); }
    void TilangEnd() { heard.push_back(label + "TilangEnd"); }
    void EmptyFuelStart() { heard.push_back(label + "EmptyFuelStart"); }
    void EmptyFuelEnd() { heard.push_back(label + "EmptyFuelEnd"); }
    // The two traffic events carry a text, which is appended after a colon so that a comparison
    // also covers the argument.
    void TrafficStuck(std::string text) { heard.push_back(label + "TrafficStuck:" + text); }
    void TrafficEnd(std::string text) { heard.push_back(label + "TrafficEnd:" + text); }

    // The events are static members of the hub, so a subscription outlives the test body that made
    // it. Tests need not unsubscribe at the end, because a new engine starts with empty lists; a
    // test that subscribes a second recorder within one engine has to clear the events itself.
    void SubscribeAll() {
        Vant_GameManager::OnTransactionStart.Add(this, &Recorder::TransactionStart);
        Vant_GameManager::OnTransactionEnd.Add(this, &Recorder::TransactionEnd);
        Vant_GameManager::OnTollPaymentStart.Add(this, &Recorder::TollPaymentStart);
        Vant_GameManager::OnTollPaymentEnd.Add(this, &Recorder::TollPaymentEnd);
        Vant_GameManager::OnTripStart.Add(this, &Recorder::TripStart);
        Vant_GameManager::OnTripEnd.Add(this, &Recorder::TripEnd);
        Vant_GameManager::OnTilangStart.Add(this, &Recorder::TilangStart);
        Vant_GameManager::OnTilangEnd.Add(this, &Recorder::TilangEnd);
        Vant_GameManager::OnEmptyFuelStart.Add(this, &Recorder::EmptyFuelStart);
        Vant_GameManager::OnEmptyFuelEnd.Add(this, &Recorder::EmptyFuelEnd);
        Vant_GameManager::OnTrafficStuck.Add(this, &Recorder::TrafficStuck);
        Vant_GameManager::OnTrafficEnd.Add(this, &Recorder::TrafficEnd);
    }
};

using Strings = std::vector<std::string>;

// Builds the smallest scene a fine needs: the hub, a bus with its driver, the fine's scene and a
// camera. The engine is declared first, so it exists before CreateScene runs and is destroyed
// after the other members.
struct GameManagerTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Driving");
    Vant_GameManager* hub = nullptr;
    Vant_BusElementAssistant* bus = nullptr;
    DrivingCamera* cam = nullptr;
    GameObject* supir = nullptr;
    GameObject* fineScene = nullptr;

    GameManagerTest() {
        heard.clear();
        hub = &GameObject::Create("GameManager", scene).AddComponent<Vant_GameManager>();

        GameObject& busObject = GameObject::Create("Bus", scene);
        // A position away from the origin and a quarter turn make the staging test meaningful:
        // offsets applied without the bus's position or rotation would end up somewhere else.
        busObject.transform().SetPositionAndRotation({10, 0, 20}, Mathf::Euler(0, 90, 0));
        supir = &GameObject::Create("Supir", scene);
        supir->transform().SetParent(&busObject.transform(), false);
        fineScene = &GameObject::Create("SceneTilang", scene);
        // Starts hidden, so that a test can see the fine switch it on.
        fineScene->SetActive(false);
        bus = &busObject.AddComponent<Vant_BusElementAssistant>();
        // EndTilang goes back to this view when the door has not been opened, so the restore test
        // expects a 2.
        bus->camID = 2;
        bus->supirGO = supir;
        bus->sceneTilangGO = fineScene;

        GameObject& camObject = GameObject::Create("Camera", scene);
        cam = &camObject.AddComponent<DrivingCamera>();
        cam->target = &busObject.transform();
        cam->startView = DrivingCamera::kOrbitView;
        bus->cam = cam;
        engine.Step(0.02f);  // the camera takes its start view
    }

    // Creates a separate object for each recorder and subscribes nothing, leaving the choice of
    // events and their order to the test.
    Recorder& MakeRecorder(const std::string& label) {
        auto& r = GameObject::Create(label, scene).AddComponent<Recorder>();
        r.label = label;
        return r;
    }
};

TEST_F(GameManagerTest, EachRaisingOperationRaisesItsEventsInOrder) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        Strings expected;
    };
    // The rows show the common pattern: toll, fuel and fine open the general transaction before
    // their own start event, and close it before their own end event. Trips and traffic jams leave
    // the transaction alone.
    const std::vector<Case> cases = {
        {"StartTransaction", Vant_GameManager::StartTransaction, {"TransactionStart"}},
        {"EndTransaction", Vant_GameManager::EndTransaction, {"TransactionEnd"}},
        {"toll: start then paid",
         [] {
             Vant_GameManager::StartTollPayment();
             Vant_GameManager::PaidTollPayment();
         },
         {"TransactionStart", "TollPaymentStart", "TransactionEnd", "TollPaymentEnd"}},
        {"trip: no transaction either way",
         [] {
             Vant_GameManager::StartTrip();
             Vant_GameManager::EndTrip();
         },
         {"TripStart", "TripEnd"}},
        {"StartEmptyFuel", Vant_GameManager::StartEmptyFuel, {"TransactionStart", "EmptyFuelStart"}},
        {"EndEmptyFuel", Vant_GameManager::EndEmptyFuel, {"TransactionEnd", "EmptyFuelEnd"}},
        {"StartTilang: the fine event waits", Vant_GameManager::StartTilang, {"TransactionStart"}},
        {"EndTilang", Vant_GameManager::EndTilang, {"TransactionEnd", "TilangEnd"}},
        {"traffic: the text reaches the listeners, no transaction",
         [] {
             Vant_GameManager::StartTrafficStuck("Remove the queue?");
             Vant_GameManager::EndTrafficStuck("Remove the queue?");
         },
         {"TrafficStuck:Remove the queue?", "TrafficEnd:Remove the queue?"}},
    };
    MakeRecorder("").SubscribeAll();
    // One recorder hears all twelve events, and whole lists are compared, so an extra event fails
    // a row just as a missing or misplaced one does. No engine time passes in the loop; the fine
    // event delayed by the StartTilang row therefore cannot slip into a later row.
    for (const Case& c : cases) {
        heard.clear();
        c.raise();
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST_F(GameManagerTest, HubEventsFollowTheMulticastRules) {
    struct Case {
        const char* name;
        // Only arranges the subscriptions. The loop at the end raises both events itself, the same
        // way for each row.
        std::function<void(Recorder& x, Recorder& y)> act;
        Strings expected;
    };
    // One event without an argument and one with a text, so that the rules are exercised on both
    // kinds.
    auto& trip = Vant_GameManager::OnTripEnd;
    auto& traffic = Vant_GameManager::OnTrafficStuck;
    const std::vector<Case> cases = {
        {"no listener: nothing", [](Recorder&, Recorder&) {}, {}},
        {"subscription order",
         [&](Recorder& x, Recorder& y) {
             // y goes first although x was created first: the calls follow subscription order, not
             // creation order.
             trip.Add(&y, &Recorder::TripEnd);
             trip.Add(&x, &Recorder::TripEnd);
             traffic.Add(&x, &Recorder::TrafficStuck);
         },
         {"y.TripEnd", "x.TripEnd", "x.TrafficStuck:jam"}},
        {"subscribed twice, called twice",
         [&](Recorder& x, Recorder&) {
             trip.Add(&x, &Recorder::TripEnd);
             trip.Add(&x, &Recorder::TripEnd);
         },
         {"x.TripEnd", "x.TripEnd"}},
        {"removing takes out the most recent subscription",
         [&](Recorder& x, Recorder& y) {
             // The list becomes x, y, x, and the removal takes the last x, leaving x, y. Removing
             // the first match instead would give y, x.
             trip.Add(&x, &Recorder::TripEnd);
             trip.Add(&y, &Recorder::TripEnd);
             trip.Add(&x, &Recorder::TripEnd);
             trip.Remove(&x, &Recorder::TripEnd);
         },
         {"x.TripEnd", "y.TripEnd"}},
        {"removing one not subscribed does nothing",
         [&](Recorder& x, Recorder& y) {
             // Removal needs the same object as well as the same operation: y's handler does not
             // match x's. The line after next removes from an empty list, which has to be harmless
             // too.
             traffic.Add(&x, &Recorder::TrafficStuck);
             traffic.Remove(&y, &Recorder::TrafficStuck);
             trip.Remove(&x, &Recorder::TripEnd);
         },
         {"x.TrafficStuck:jam"}},
        {"a fresh handler naming the same object and operation removes it",
         [&](Recorder& x, Recorder&) {
             // The two handlers are separate temporaries. They match because they name the same
             // object and operation, so a caller need not keep the handler it added.
             trip.Add(Vant_GameManager::OnTripEventHandler(&x, &Recorder::TripEnd));
             trip.Remove(Vant_GameManager::OnTripEventHandler(&x, &Recorder::TripEnd));
         },
         {}},
        {"a raise works on the list as it stood when it began",
         [&](Recorder& x, Recorder& y) {
             // When the raise begins the list holds this handler and x. The handler adds y and
             // removes x, yet the running raise still calls x and does not call y; the changes
             // count from the next raise on.
             trip.Add(Delegate<>::Bind(&x, 1, [&trip, &x, &y] {
                 heard.push_back("changer");
                 trip.Add(&y, &Recorder::TripEnd);
                 trip.Remove(&x, &Recorder::TripEnd);
             }));
             // Subscribed after the changing handler, so x is still waiting to be called at the
             // moment it is removed.
             trip.Add(&x, &Recorder::TripEnd);
         },
         {"changer", "x.TripEnd"}},
    };
    for (const Case& c : cases) {
        // The lists are static and keep the previous row's handlers, whose recorders still exist
        // in the scene; without clearing they would be heard again here.
        trip.Clear();
        traffic.Clear();
        Recorder& x = MakeRecorder("x.");
        Recorder& y = MakeRecorder("y.");
        heard.clear();
        c.act(x, y);
        Vant_GameManager::EndTrip();
        Vant_GameManager::StartTrafficStuck("jam");
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

// The fine opens its transaction at once and the fine dialog's event 3 game-seconds later, also
// when the pause menu has slowed the clock.
TEST_F(GameManagerTest, StartTilangOpensTheTransactionAtOnceAndTheFineThreeGameSecondsLater) {
    // A scale of 0.01 separates game time from real time: the 3 game-seconds then take 300 real
    // seconds, so a wait counted in real time would fire far too early.
    for (float scale : {1.0f, 0.01f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        MakeRecorder("").SubscribeAll();
        heard.clear();
        const float start = Time::time();
        Vant_GameManager::StartTilang();
        EXPECT_EQ(heard, Strings{"TransactionStart"});
        // Run counts unscaled seconds, hence the division: 2.9 / 0.01 = 290 s in steps of 0.05 s,
        // each moving game time by 0.0005 s. The event must still be waiting just before the
        // 3-second mark.
        engine.Run(2.9f / scale, 0.05f);
        EXPECT_EQ(heard, Strings{"TransactionStart"});
        engine.Run(0.2f / scale, 0.05f);
        EXPECT_EQ(heard, (Strings{"TransactionStart", "TilangStart"}));
        // 2.9 + 0.2 = 3.1 game-seconds at either scale, which confirms that the two runs really
        // measured scaled time.
        EXPECT_NEAR(Time::time() - start, 3.1f, 0.05f);
        // The second pass subscribes another recorder. If the first one stayed on these events,
        // each entry would be written twice.
        Vant_GameManager::OnTransactionStart.Clear();
        Vant_GameManager::OnTilangStart.Clear();
        Vant_GameManager::OnTransactionEnd.Clear();
        Vant_GameManager::OnTilangEnd.Clear();
    }
}

TEST_F(GameManagerTest, TheFineSceneStandsBesideTheBusAndStaysThereWhenTheBusMoves) {
    Vant_GameManager::StartTilang();
    // The bus at (10, 0, 20) faces +x: 2 to its left is +z, 5.5 ahead is +x.
    const glm::vec3 staged(15.5f, 0.0f, 22.0f);
    EXPECT_EQ(cam->currentView(), DrivingCamera::kDoorView);
    EXPECT_FALSE(supir->activeSelf());
    EXPECT_TRUE(fineScene->activeSelf());
    // Without a parent the staged scene keeps its world position. As a child of the bus it would
    // be carried along when the bus moves below.
    EXPECT_EQ(fineScene->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(fineScene->transform().position(), staged), 0.0f, 1e-4f);

    bus->transform().SetPosition({-40, 0, 7});
    // Runs past the 3-second wait as well, so the delayed part of the fine must not place the
    // scene anew at the bus's new position.
    engine.Run(3.5f);
    EXPECT_NEAR(glm::distance(fineScene->transform().position(), staged), 0.0f, 1e-4f);
}

// Ending a fine restores the scene before the transaction closes, and the camera after it: to
// the scene-set camID when the door has never been opened.
TEST_F(GameManagerTest, EndTilangRestoresTheSceneClosesTheTransactionThenRestoresTheCamera) {
    Vant_GameManager::StartTilang();
    // Longer than the 3-second wait, so this is the normal ending of a fine whose dialog has
    // already been opened.
    engine.Run(3.5f);
    // Filled in by the handlers while EndTilang is still running. Looking at the scene afterwards
    // would show the final state but not the order in which it was reached.
    struct Seen {
        bool supirShown = false, sceneHidden = false;
        int viewAtTransactionEnd = -1, viewAtTilangEnd = -1;
    } seen;
    auto& r = MakeRecorder("");
    Vant_GameManager::OnTransactionEnd.Add(Delegate<>::Bind(&r, 1, [&] {
        seen.supirShown = supir->activeSelf();
        seen.sceneHidden = !fineScene->activeSelf();
        // Still the door view here: the transaction closes before the camera is put back, whereas
        // the driver and the fine's scene have already been restored.
        seen.viewAtTransactionEnd = cam->currentView();
    }));
    Vant_GameManager::OnTilangEnd.Add(
        Delegate<>::Bind(&r, 2, [&] { seen.viewAtTilangEnd = cam->currentView(); }));
    Vant_GameManager::EndTilang();
    EXPECT_TRUE(seen.supirShown);
    EXPECT_TRUE(seen.sceneHidden);
    EXPECT_EQ(seen.viewAtTransactionEnd, DrivingCamera::kDoorView);
    // By the time the fine's own end event is raised, the camera is back at the bus's camID.
    EXPECT_EQ(seen.viewAtTilangEnd, 2);
}

TEST_F(GameManagerTest, WithoutAHubTheFineDialogOpensAtOnce) {
    Destroy(&hub->gameObject());
    // Destruction takes effect with the engine's step, so the hub has to be given a frame to go
    // away before the fine starts.
    engine.Step(0.02f);
    MakeRecorder("").SubscribeAll();
    LogCapture log;
    // The hub carries the 3-second wait. With none present the fine event is raised within the
    // same call, so that the opened transaction still gets its dialog, and one error records the
    // absence.
    Vant_GameManager::StartTilang();
    EXPECT_EQ(heard, (Strings{"TransactionStart", "TilangStart"}));
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(GameManagerTest, TerminalReadsNoneOnceItsMapIsGone) {
    Scene map = SceneManager::CreateScene("Bandung");
    auto& point = GameObject::Create("RendevouzPoint", map).AddComponent<Vant_PassengerWaypoint>();
    // The static outlives the scene its object belongs to. It is a handle that checks for a live
    // object, not a bare pointer, so after the unload it reads null instead of dangling.
    Vant_GameManager::terminal = &point;
    EXPECT_EQ(Vant_GameManager::terminal.Get(), &point);
    SceneManager::UnloadSceneAsync(map);
    // Unloading is asynchronous; the frames give it time to finish.
    engine.RunFrames(10);
    EXPECT_EQ(Vant_GameManager::terminal.Get(), nullptr);
}

}  // namespace

TEST(GameManagerScene, TheHubAndTheBusFieldsItReadsComeFromASceneFile) {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Driving");
    // Each reference names an object by its id, and "#cam:DrivingCamera" also picks a component on
    // it. The bus refers to ids that are declared after it, so references can be resolved only
    // once all objects have been created. The camera's view here is 1, unlike the fixture's 2, so
    // the final check shows that the number came from this text.
    const char* json = R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
      {"id": "bus", "name": "Bus", "components": [{"type": "Vant_BusElementAssistant", "fields": {
        "cam": "#cam:DrivingCamera", "camID": 1, "supirGO": "#supir", "sceneTilangGO": "#fine"}}]},
      {"id": "supir", "name": "Supir", "parent": "#bus"},
      {"id": "fine", "name": "SceneTilang", "active": false},
      {"id": "cam", "name": "Camera", "components": [{"type": "DrivingCamera", "fields": {"target": "#bus"}}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneFile::LoadFromString(json, "content/scenes/Driving.json", scene, &errors))
        << errors.front();
    // Lets the loaded components start before the static instances are read.
    engine.Step(0.02f);
    ASSERT_TRUE(Vant_GameManager::_Instance);
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    ASSERT_NE(bus, nullptr);
    Vant_GameManager::StartTilang();
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kDoorView);
    EXPECT_FALSE(bus->supirGO->activeSelf());
    EXPECT_TRUE(bus->sceneTilangGO->activeSelf());
    engine.Run(3.5f);
    Vant_GameManager::EndTilang();
    EXPECT_EQ(bus->cam->currentView(), 1);
}

// Each engine starts with the hub's statics clean: no listener, no hub, no fine area, no terminal.
TEST(GameManagerStatics, AFreshEngineStartsClean) {
    {
        Engine first;
        Scene scene = SceneManager::CreateScene("Driving");
        GameObject& g = GameObject::Create("GameManager", scene);
        g.AddComponent<Vant_GameManager>();
        Recorder& r = g.AddComponent<Recorder>();
        r.SubscribeAll();
        Vant_GameManager::masukTilangArea = true;
        Vant_GameManager::terminal = &g.AddComponent<Vant_PassengerWaypoint>();
        // Makes sure there was a hub to forget; without this the check on the second engine could
        // pass for nothing.
        ASSERT_TRUE(Vant_GameManager::_Instance);
    }
    Engine second;
    EXPECT_FALSE(Vant_GameManager::_Instance);
    EXPECT_FALSE(Vant_GameManager::masukTilangArea);
    EXPECT_FALSE(Vant_GameManager::terminal);
    EXPECT_TRUE(Vant_GameManager::OnTransactionStart.Empty());
    EXPECT_TRUE(Vant_GameManager::OnTrafficEnd.Empty());
}

// A hub that goes inactive during the fine's wait calls the fine off: its transaction closes, the
// staging is taken down and nothing opens the dialog later. After the wait, nothing is owed.
TEST_F(GameManagerTest, AHubGoingInactiveDuringTheFinesWaitClosesItsTransaction) {
    // The fixture's bus has no vehicle, and this test needs one to see control and throttle given
    // back.
    VehicleController& vehicle = bus->gameObject().AddComponent<VehicleController>();
    bus->vehicle = &vehicle;
    MakeRecorder("").SubscribeAll();
    vehicle.SetGasCut(true);  // as the fine zone leaves it
    vehicle.SetCanControl(false);
    Vant_GameManager::StartTilang();
    // One of the three seconds: the transaction is open, but the dialog has not been asked for
    // yet.
    engine.Run(1, 0.05f);
    hub->gameObject().SetActive(false);
    // The end events come without a TilangStart before them, so listeners must cope with an end
    // whose start they did not hear.
    EXPECT_EQ(heard, (Strings{"TransactionStart", "TransactionEnd", "TilangEnd"}));
    EXPECT_TRUE(supir->activeSelf());
    EXPECT_FALSE(fineScene->activeSelf());
    EXPECT_TRUE(vehicle.canControl);
    EXPECT_FALSE(vehicle.gasCut);
    hub->gameObject().SetActive(true);
    // Well beyond the original wait, with the hub active again: becoming active must not revive
    // the cancelled fine.
    engine.Run(5, 0.05f);
    EXPECT_EQ(heard.size(), 3u) << "no dialog comes later";

    heard.clear();
    Vant_GameManager::StartTilang();
    engine.Run(3.5f, 0.05f);
    // This time the wait is over, so going inactive raises nothing more. Closing the transaction
    // here as well would end it under an open dialog.
    hub->gameObject().SetActive(false);
    EXPECT_EQ(heard, (Strings{"TransactionStart", "TilangStart"})) << "the dialog settles it from here";
}
