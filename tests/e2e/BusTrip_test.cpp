// A whole trip on a small map read from its scene file: a detector fills the stop, the bus is
// driven in and halted facing the right way, the door button opens the door, the passengers walk
// in and sit, the bus drives on to the terminal, and opening the door there ends the trip: the
// trip end counts the boarded passengers, they get off half a second apart and walk to the
// meeting point, and the saved drive is deleted.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "stops/Vant_TerminalBehaviour.h"

#include "support/PlayerControls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace trayek;

using test_support::DriveAsPlayer;

namespace {

// TripWorld loads the map, lets the bus settle and gives the test scripted pedals, a door press
// and two ways to step the engine; the test then plays one trip through it in order. Game time
// moves only in those steps, each as long as the fixed delta time. Each stage builds on the one
// before: passengers board before the door is closed, and the trip-end listener is in place before
// the door is pressed at the terminal.
constexpr float kStep = 0.02f;
const std::string kFiles = "tests/e2e/files/";

using test_support::ReadTestFile;

// Returns the first component whose object has exactly this name, so the names looked up should be
// unique in the map. Without a match it returns null, which the constructor checks before it hooks
// up the door button.
template <typename T>
T* FindComponent(const std::string& objectName) {
    for (T* c : FindObjectsOfType<T>(true))
        if (c->gameObject().name == objectName) return c;
    return nullptr;
}

// The store is declared before the engine, so it is built first and destroyed last. The bus,
// vehicle and button pointers own nothing.
struct TripWorld {
    test_support::MemoryStore store;
    Engine engine;
    Vant_BusElementAssistant* bus = nullptr;
    VehicleController* vehicle = nullptr;
    Button* doorButton = nullptr;

    // The fixed step, the saved settings and the passenger template are set before the map loads;
    // bus, vehicle and button can be looked up only after it.
    TripWorld() {
        Time::SetFixedDeltaTime(kStep);
        Vant_EasySaveManager::SetSHD_Upgraded(true);  // all six seats can be taken
        Vant_EasySaveManager::SetStart_Location("Depot");
        TemplateLibrary::AddSource("E2EPassenger", ReadTestFile(kFiles + "Passenger.json"));
        Scene map = SceneManager::CreateScene("StopAndTerminal");
        SceneManager::SetActiveScene(map);
        // An ASSERT cannot be used in a constructor, so a failed load is only recorded here and
        // the test's own null checks stop it.
        EXPECT_TRUE(SceneFile::LoadFromString(ReadTestFile(kFiles + "StopAndTerminal.json"),
                                              kFiles + "StopAndTerminal.json", map));
        bus = Vant_BusElementAssistant::_Instance.Get();
        vehicle = Vant_BusElementAssistant::Vehicle();
        doorButton = FindComponent<Button>("DoorButton");
        // The HUD's door button toggles the door.
        if (doorButton) doorButton->onClick.AddListener(Delegate<>(&Vant_BusElementAssistant::ToggleDoor));
        Run(2.0f, [](float) {});  // the bus settles on its wheels
    }

    void Run(float seconds, const std::function<void(float)>& each) {
        // Adding 0.5 rounds to the nearest step count, so a quotient just below a whole number
        // does not lose a step: 2 s at 0.02 s is 100 steps.
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) {
            each(float(i) * kStep);
            engine.Step(kStep);
        }
    }
    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no step. Callers rely on that single call per step to work the pedals or record
    // positions inside it.
    template <typename F>
    bool RunUntil(float limit, F until) {
        for (float t = 0; t < limit; t += kStep) {
            if (until()) return true;
            engine.Step(kStep);
        }
        return until();
    }

    // The player's scripted pedals: up to about 30 km/h, then full brake in time to stand with the
    // bus's middle near `z`; the pedals are let go once it stands.
    void DriveAndHalt(float z) {
        // Once set, braking stays set: the distance needed shrinks as the bus slows, and the
        // throttle would otherwise come back. It also keeps the standing start from counting as a
        // halt.
        bool braking = false;
        ASSERT_TRUE(RunUntil(60, [&] {
            const float v = std::max(0.0f, vehicle->forwardSpeed());
            const float left = z - bus->transform().position().z;
            if (braking && vehicle->speed() < 0.3f) return true;
            // Braking distance at 3 m/s² plus 1 m to spare: at 30 km/h, about 8.33 m/s, that is
            // 11.6 + 1, so braking starts some 12.6 m before z.
            braking = braking || left < v * v / (2 * 3.0f) + 1.0f;
            if (braking)
                DriveAsPlayer(*vehicle, 0, 1, 0);
            else
                DriveAsPlayer(*vehicle, vehicle->speed() < 30 ? 0.6f : 0.0f, 0, 0);
            return false;
        })) << "the bus halts";
        DriveAsPlayer(*vehicle, 0, 0, 0);
    }

    // The click toggles the door, so the same call opens and closes it; callers wait for the
    // button to be offered first.
    void PressDoorButton() {
        ASSERT_TRUE(doorButton->gameObject().activeSelf()) << "the door button is offered";
        doorButton->Click();
    }
};

TEST(BusTrip, FromAStopToTheTerminalWithTheBoardedPassengersCounted) {
    TripWorld w;
    ASSERT_NE(w.vehicle, nullptr);
    ASSERT_NE(w.doorButton, nullptr);
    Vant_HalteBehaviour* halte = FindComponent<Vant_HalteBehaviour>("Halte");
    ASSERT_TRUE(Mathf::Approximately(halte->forward, Mathf::Right)) << "the stop's kerb side is +x";
    // A saved drive from an earlier checkpoint.
    SaveStore::Save(Vant_EasySaveManager::LAST_POS, glm::vec3(0, 0, 10));
    SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, 0.5f);
    SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, 2);

    // To the stop: the detector on the way fills it.
    w.DriveAndHalt(58);
    std::vector<Vant_PassengerBehaviour*> waiting;
    for (const auto& entry : halte->spawnedNPC)
        if (Vant_PassengerBehaviour* p = entry.Get()) waiting.push_back(p);
    ASSERT_GE(waiting.size(), 2u) << "filled before the bus arrived";
    ASSERT_LE(waiting.size(), 5u);
    // Gears count from 0, so this is first gear.
    EXPECT_EQ(w.vehicle->currentGear(), 0);
    ASSERT_TRUE(w.RunUntil(2.0f, [&] { return w.doorButton->gameObject().activeSelf(); }))
        << "the zone's next check finds first gear and offers the door";

    w.PressDoorButton();
    EXPECT_TRUE(Vant_BusElementAssistant::DoorOpen());
    // This is tested before any step, so the press must already have set the passengers walking;
    // otherwise it would pass at once and leave nobody in boarded.
    ASSERT_TRUE(w.RunUntil(60, [&] {
        return std::none_of(waiting.begin(), waiting.end(),
                            [](Vant_PassengerBehaviour* p) { return p->isWalk; });
    })) << "every called passenger is seated or stayed behind";
    // Held as Ref because these objects are destroyed at the terminal, and a Ref then turns false.
    std::vector<Ref<GameObject>> boarded;
    for (Vant_PassengerBehaviour* p : waiting) {
        // A seated passenger hangs under a seat, which itself hangs under "Seats", hence the look
        // two levels up.
        Transform* parent = p->transform().parent();
        if (parent && parent->parent() && parent->parent()->gameObject().name == "Seats")
            boarded.emplace_back(&p->gameObject());
        else
            EXPECT_TRUE(p->isRandom) << "only random walkers stay behind";
    }
    // With nobody on board the later wait for everyone to be gone would pass without proving
    // anything.
    ASSERT_FALSE(boarded.empty());
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), static_cast<int>(boarded.size()));
    w.PressDoorButton();  // close
    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
    EXPECT_EQ(halte->OnBusStop.ListenerCount(), 0u) << "boarding is over for this filling";

    // To the terminal.
    int passengersAtTripEnd = -1;
    // Game time is not negative, so -1 means the event has not fired yet.
    float tripEnd = -1;
    Vant_GameManager::OnTripEnd.Add(Delegate<>::Bind(&w, 1, [&] {
        // The count is taken inside the event, before the passengers start to get off.
        passengersAtTripEnd = Vant_BusElementAssistant::TotalPassenger();
        tripEnd = Time::time();
    }));
    w.DriveAndHalt(198);
    EXPECT_LT(tripEnd, 0) << "no trip end before the door opens";
    ASSERT_TRUE(w.RunUntil(2.0f, [&] { return w.doorButton->gameObject().activeSelf(); }));
    Vant_TerminalBehaviour* terminal = FindComponent<Vant_TerminalBehaviour>("Terminal");
    // The manager's terminal holds the meeting point, not the terminal object itself.
    EXPECT_EQ(Vant_GameManager::terminal.Get(), terminal->rendevouzPoint.Get());

    // Both maps outlive the passengers, so the pointers serve only as keys once an object is gone.
    std::map<const GameObject*, float> gotOff;
    std::map<const GameObject*, glm::vec3> lastSeen;
    auto watch = [&] {
        for (const Ref<GameObject>& r : boarded) {
            GameObject* g = r.Get();
            if (!g) continue;
            lastSeen[g] = g->transform().position();
            // Only the first sighting counts, since later steps would overwrite the moment of
            // getting off.
            if (g->GetComponent<Vant_PassengerBehaviour>()->isDrop && !gotOff.count(g))
                gotOff[g] = Time::time();
        }
    };
    w.PressDoorButton();
    // No step runs between the press and this check, so the trip must end within the click itself.
    EXPECT_EQ(passengersAtTripEnd, static_cast<int>(boarded.size()))
        << "the trip's end counts everyone on board";
    EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "Bandung");
    for (std::string_view key : {Vant_EasySaveManager::LAST_POS, Vant_EasySaveManager::LAST_DISTANCE,
                                 Vant_EasySaveManager::LAST_PASSENGER}) {
        // The three keys were stored before the drive, so their absence shows a deletion.
        EXPECT_FALSE(SaveStore::KeyExists(key)) << key << ": the saved drive is deleted";
    }

    ASSERT_TRUE(w.RunUntil(60, [&] {
        watch();
        return std::none_of(boarded.begin(), boarded.end(), [](const Ref<GameObject>& r) { return bool(r); });
    })) << "every passenger reached the meeting point and is gone";

    std::vector<float> times;
    for (const auto& entry : gotOff) times.push_back(entry.second);
    // The map is ordered by address, not by time, so the times are sorted before they are matched
    // to their turn.
    std::sort(times.begin(), times.end());
    ASSERT_EQ(times.size(), boarded.size());
    // The first is due 0.5 s after the trip end, the third 1.5 s. The tolerance of 0.03 s covers
    // being sampled once per step.
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - tripEnd, 0.5f * float(i + 1), kStep * 1.5f) << "passenger " << i;
    const glm::vec3 meeting = terminal->rendevouzPoint->transform().position();
    // The last position seen may be a step old when the passenger vanishes, hence the 0.2 of
    // slack.
    for (const auto& entry : lastSeen) EXPECT_LT(Mathf::Distance(entry.second, meeting), 0.2f);
}

}  // namespace
