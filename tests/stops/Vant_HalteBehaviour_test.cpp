// Bus stops: how many passengers a filling places and where, which way they face, what a refill
// returns to the pool, the side test of stops and terminals, and the hand-over of the boarding
// event to the bus door.
#include "stops/Vant_HalteBehaviour.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "stops/StopsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace trayek;
using namespace stops_test;

namespace {

// A stop and a terminal whose bus is in the gear the test sets; the real ones read the bus's
// vehicle controller.
class GearHalte : public Vant_HalteBehaviour {
public:
    // 0 counts as slow enough to offer the door at once, while the late-halt test uses 2 for a bus
    // that is still too fast.
    int gear = 0;

protected:
    // The result always holds a value, so these tests don't cover a bus whose gear can't be read.
    std::optional<int> BusGear() const override { return gear; }
};
class GearTerminal : public Vant_TerminalBehaviour {
public:
    int gear = 0;

protected:
    std::optional<int> BusGear() const override { return gear; }
};

}  // namespace

REGISTER_COMPONENT(GearHalte, Vant_HalteBehaviour);
REGISTER_COMPONENT(GearTerminal, Vant_TerminalBehaviour);

namespace {

// Entries whose handle no longer resolves are skipped, so after a passenger is destroyed or
// recycled the result can be shorter than spawnedNPC.
std::vector<Vant_PassengerBehaviour*> Placed(const Vant_HalteBehaviour& stop) {
    std::vector<Vant_PassengerBehaviour*> out;
    for (const auto& entry : stop.spawnedNPC)
        if (Vant_PassengerBehaviour* p = entry.Get()) out.push_back(p);
    return out;
}

// The count runs from two to one below maxNPC, and maxNPC is itself limited by the number of
// spots: six spots give 2 to 5, three give exactly 2. A single spot is the exception and still
// gets its one passenger.
TEST(Halte, AFillingPlacesTwoOrMorePassengersOnDistinctSpotsAndFewerThanMaxNPC) {
    struct Case {
        const char* name;
        int spots;
        std::set<int> counts;  // every count seen over many fillings
    };
    for (const Case& c : {Case{"six spots: two to five", 6, {2, 3, 4, 5}},
                          Case{"three spots: maxNPC becomes 3, always two", 3, {2}},
                          Case{"one spot: only as many as there are spots", 1, {1}}}) {
        SCOPED_TRACE(c.name);
        StopsWorld w;
        Vant_HalteBehaviour& stop = w.MakeHalte(std::vector<int>(static_cast<size_t>(c.spots), 0));
        EXPECT_EQ(stop.maxNPC, std::min(6, c.spots));
        std::set<int> seen;
        // The set of counts must match exactly, so it takes many fillings for each allowed count
        // to turn up, and one count outside the range is enough to fail.
        for (int filling = 0; filling < 200; ++filling) {
            stop.Populate();
            std::vector<Vant_PassengerBehaviour*> placed = Placed(stop);
            seen.insert(static_cast<int>(placed.size()));
            std::set<std::string> spots;
            for (Vant_PassengerBehaviour* p : placed) {
                bool onASpot = false;
                // A passenger is matched to its spot by position, which works because no frame
                // runs between the filling and the check. Collecting the spot names in a set
                // exposes two passengers on one spot as a smaller set.
                for (const auto& spot : stop.spawnPoint)
                    if (Mathf::Approximately(p->transform().position(), spot->transform().position())) {
                        onASpot = true;
                        spots.insert(spot->gameObject().name);
                    }
                EXPECT_TRUE(onASpot);
                EXPECT_TRUE(p->gameObject().activeInHierarchy());
                EXPECT_EQ(p->transform().parent(), nullptr);
                EXPECT_FALSE(p->isWalk) << "waiting";
            }
            EXPECT_EQ(spots.size(), placed.size()) << "one passenger per spot";
            // Checked after every filling, so a refill has to drop the boarding calls of the
            // previous one; otherwise the number would grow from filling to filling.
            EXPECT_EQ(stop.OnBusStop.ListenerCount(), placed.size()) << "one boarding call per passenger";
        }
        EXPECT_EQ(seen, c.counts);
    }
}

TEST(Halte, WaitingPassengersFaceAwayFromTheKerbTurnedByUpTo45DegreesInTheIdlePoseOnly) {
    StopsWorld w;
    // Spots 0..2 idle, 3..5 in another pose.
    Vant_HalteBehaviour& stop = w.MakeHalte({0, 0, 0, 4, 4, 4});
    // The angles below are measured from the stop's own facing, so the fixture's layout is
    // confirmed first.
    ASSERT_TRUE(Mathf::Approximately(stop.forward, Mathf::Right));
    const glm::vec3 facing = stop.forwardQ * Mathf::Forward;
    std::set<int> yaws;
    int walkers = 0, placedTotal = 0;
    // Two to five passengers per filling give 600 to 1500 in all, enough for the spread of turns
    // and for the share of random walkers, which must lie between 0.25 and 0.33.
    for (int filling = 0; filling < 300; ++filling) {
        stop.Populate();
        for (size_t i = 0; i < stop.spawnedNPC.size(); ++i) {
            Vant_PassengerBehaviour* p = stop.spawnedNPC[i].Get();
            // Read straight from spawnedNPC and not through Placed, so an empty entry right after
            // a filling is a failure and isn't skipped.
            ASSERT_NE(p, nullptr);
            ++placedTotal;
            walkers += p->isRandom ? 1 : 0;
            const int clip = p->anim->defaultClip;
            // A z below 2.5 picks out spots 0 to 2, the ones given clip 0 above.
            const bool idle = p->transform().position().z < 2.5f;
            EXPECT_EQ(clip, idle ? 0 : 4) << "the spot's default animation";
            EXPECT_EQ(p->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name,
                      idle ? "Idle" : "Stand");
            const glm::vec3 f = p->transform().forward();
            EXPECT_NEAR(f.y, 0, 1e-4f) << "turned about the vertical only";
            const float yaw = Mathf::SignedAngle(facing, f, Mathf::Up);
            if (!idle) {
                EXPECT_NEAR(yaw, 0, 1e-3f);
                continue;
            }
            // The angle comes back from a rotation with rounding error, so it is compared with its
            // nearest whole number before it is stored as one.
            EXPECT_NEAR(yaw, std::round(yaw), 1e-2f) << "whole degrees";
            yaws.insert(static_cast<int>(std::lround(yaw)));
        }
    }
    ASSERT_FALSE(yaws.empty());
    // The range is -45 to 44 inclusive, which makes 90 possible turns; more than 60 different ones
    // must appear.
    EXPECT_GE(*yaws.begin(), -45);
    EXPECT_LE(*yaws.rbegin(), 44);
    EXPECT_GT(yaws.size(), 60u) << "the turn is drawn per passenger";
    // 29 in 100 are random walkers.
    EXPECT_NEAR(double(walkers) / placedTotal, 0.29, 0.04);
}

TEST(Halte, ARefillReturnsOnlyPassengersStillStandingInTheWorld) {
    StopsWorld w;
    Vant_HalteBehaviour& stop = w.MakeHalte({0, 0, 0, 0, 0, 0});
    stop.Populate();
    std::vector<Vant_PassengerBehaviour*> first = Placed(stop);
    ASSERT_GE(first.size(), 2u);
    Vant_PassengerBehaviour* boarded = first[0];
    // Having a parent is what marks this passenger as no longer waiting. The refill must leave it
    // active and attached to the bus, although the stop placed it.
    boarded->transform().SetParent(&w.bus->transform(), true);  // climbing in, or seated
    Ref<GameObject> gone(&first[1]->gameObject());
    // Destroyed at once and not at the end of a frame, so the refill meets an entry whose object
    // is already gone. After this first[1] must not be used, which is why the loop below starts at
    // 2.
    DestroyImmediate(&first[1]->gameObject());  // reached a meeting point meanwhile

    stop.Populate();
    EXPECT_TRUE(boarded->gameObject().activeInHierarchy());
    EXPECT_EQ(boarded->transform().parent(), &w.bus->transform());
    for (size_t i = 2; i < first.size(); ++i) {
        // The refill may take a passenger it has just returned straight out of the pool again.
        // Only those not placed anew are expected to be inactive.
        bool reused = false;
        for (Vant_PassengerBehaviour* p : Placed(stop)) reused = reused || p == first[i];
        if (!reused) {
            EXPECT_FALSE(first[i]->gameObject().activeSelf()) << "back in the pool";
        }
    }
    for (Vant_PassengerBehaviour* p : Placed(stop)) EXPECT_NE(p, boarded);
}

// Passenger objects are reused, so a stop can still list one that now waits elsewhere. The handles
// must stop resolving once the object has been through the pool, even though the same object is
// active again.
TEST(Halte, AStopNeverTouchesAPassengerThePoolHasSinceHandedToAnotherStop) {
    StopsWorld w;
    Vant_HalteBehaviour& a = w.MakeHalte({0, 0, 0, 0, 0, 0}, {4, 0, 0}, "Halte A");
    Vant_HalteBehaviour& b = w.MakeHalte({0, 0, 0, 0, 0, 0}, {4, 0, 40}, "Halte B");
    a.Populate();
    // A's passengers leave through the pool (a trip's end, say); B's filling gets them back.
    for (Vant_PassengerBehaviour* p : Placed(a)) Vant_ObjectPool::Recycle(*p);
    b.Populate();
    std::vector<Vant_PassengerBehaviour*> atB = Placed(b);
    // Without passengers at B the checks below would pass without testing anything.
    ASSERT_FALSE(atB.empty());
    for (Vant_PassengerBehaviour* p : Placed(a))
        EXPECT_EQ(std::find(atB.begin(), atB.end(), p), atB.end())
            << "A's handles name none of B's passengers";

    w.bus->doorState = true;
    a.OnBusStop.Invoke();  // the door opens at A
    a.Populate();          // and A is refilled
    for (Vant_PassengerBehaviour* p : atB) {
        if (std::find(Placed(a).begin(), Placed(a).end(), p) != Placed(a).end()) continue;  // reused by A now
        EXPECT_TRUE(p->gameObject().activeInHierarchy()) << "still waiting at B";
        // The two stops lie 40 apart along z, so a z above 30 means that A's refill hasn't moved
        // this passenger.
        EXPECT_GT(p->transform().position().z, 30.0f);
        EXPECT_FALSE(p->isWalk) << "A's door called nobody of B";
    }
}

// The stop faces along x. At yaw 0 the bus's right side points that way, at 180 it points the
// opposite way, and at 90 or 270 it lies along z. Being merely not opposite isn't enough: the
// crosswise headings are refused as well.
TEST(Halte, StopsAndTerminalsOfferTheDoorOnlyToABusWithTheKerbOnItsRight) {
    struct Heading {
        float yaw;
        bool right;
    };
    for (bool terminal : {false, true}) {
        for (const Heading& h :
             {Heading{0, true}, Heading{90, false}, Heading{180, false}, Heading{270, false}}) {
            SCOPED_TRACE(std::string(terminal ? "terminal" : "stop") + ", bus yaw " +
                         std::to_string(int(h.yaw)));
            StopsWorld w;
            w.bus->transform().SetRotation(Mathf::Euler(0, h.yaw, 0));
            Vant_TriggerCheckSpeed* zone =
                terminal ? static_cast<Vant_TriggerCheckSpeed*>(&w.MakeTerminal<GearTerminal>("Bandung"))
                         : &w.MakeHalte<GearHalte>({0, 0, 0});
            LogCapture log;
            // The trigger callback is called directly, so the result doesn't depend on physics
            // steps or on where the bus stands.
            ComponentAccess::TriggerEnter(*zone, *w.busBody);  // in first gear: the check reacts at once
            EXPECT_EQ(w.doorButton->activeSelf(), h.right);
            // Compared by address: the door must hold this zone's own event, since the passengers'
            // boarding calls are registered there.
            EXPECT_EQ(Vant_BusElementAssistant::OnDoorOpen.Get(), h.right ? &zone->OnBusStop : nullptr);
            EXPECT_EQ(log.Contains("wrong side"), !h.right);
        }
    }
}

// The base zone's check that was pending when the bus left still runs; a stop or terminal lets
// it find the bus slow far away without offering the door there.
TEST(Halte, StopsAndTerminalsIgnoreAHaltAfterTheBusHasLeft) {
    // The bus enters too fast, leaves after 0.5 s and slows down before the check due at 1 s. That
    // check then finds a slow bus, and only the fact that it has left can stop the offer.
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "stop");
        StopsWorld w;
        Vant_TriggerCheckSpeed* zone = nullptr;
        // Each test class declares its own gear and the shared base has none, so the pointer lets
        // the steps below serve both.
        int* gear = nullptr;
        if (terminal) {
            GearTerminal& t = w.MakeTerminal<GearTerminal>("Bandung");
            zone = &t;
            gear = &t.gear;
        } else {
            GearHalte& h = w.MakeHalte<GearHalte>({0, 0, 0});
            zone = &h;
            gear = &h.gear;
        }
        zone->checkIteration = 1;
        *gear = 2;
        ComponentAccess::TriggerEnter(*zone, *w.busBody);  // too fast: checked again in 1 s
        w.Run(0.5f);
        ComponentAccess::TriggerExit(*zone, *w.busBody);
        *gear = 0;  // it slows down further on
        // Capturing starts after the exit, so whatever is logged comes from the late check.
        LogCapture log;
        w.Run(2.0f);
        // Shows that the check is no longer pending; if it were, the expectations below would hold
        // merely because nothing had happened yet.
        EXPECT_FALSE(zone->IsInvoking("CheckBusSpeed")) << "the pending check has run";
        EXPECT_FALSE(w.doorButton->activeSelf());
        EXPECT_EQ(Vant_BusElementAssistant::OnDoorOpen.Get(), nullptr) << "the door is not taken over";
        EXPECT_TRUE(log.Infos().empty()) << "no side test and no terminal values";
    }
}

TEST(Halte, TheDoorCallsTheWaitingPassengersOnceAndLeavingHidesTheButton) {
    StopsWorld w;
    Vant_HalteBehaviour& stop = w.MakeHalte<GearHalte>({0, 0, 0, 0, 0, 0});
    stop.Populate();
    std::vector<Vant_PassengerBehaviour*> waiting = Placed(stop);
    // isRandom is drawn for each passenger at the filling. Clearing it keeps the outcome
    // independent of that draw.
    for (Vant_PassengerBehaviour* p : waiting) p->isRandom = false;
    ComponentAccess::TriggerEnter(stop, *w.busBody);  // the bus halts inside, in first gear
    ASSERT_TRUE(w.doorButton->activeSelf());

    // ToggleDoor flips the door's state, so the order of these calls matters: open, close, open,
    // close. The last one leaves the door closed before the bus drives out.
    Vant_BusElementAssistant::ToggleDoor();  // open: the stop's event through the door
    for (Vant_PassengerBehaviour* p : waiting) EXPECT_TRUE(p->isWalk);
    Vant_BusElementAssistant::ToggleDoor();  // close: boarding is over for this filling
    EXPECT_EQ(stop.OnBusStop.ListenerCount(), 0u);
    // The first opening left isWalk set, so it is cleared by hand; otherwise a second call
    // couldn't be told from the first.
    for (Vant_PassengerBehaviour* p : waiting) p->isWalk = false;
    Vant_BusElementAssistant::ToggleDoor();
    for (Vant_PassengerBehaviour* p : waiting) EXPECT_FALSE(p->isWalk) << "a second opening calls nobody";
    Vant_BusElementAssistant::ToggleDoor();

    ComponentAccess::TriggerExit(stop, *w.busBody);
    EXPECT_FALSE(w.doorButton->activeSelf());
    EXPECT_EQ(Vant_BusElementAssistant::OnDoorOpen.Get(), &stop.OnBusStop)
        << "kept until another zone offers the door";
}

}  // namespace
