// Passengers on a small bus: boarding along the chain into a seat, halting for good when the door
// closes or the bus is full, waiting behind someone in the way, leaving over a fork to the meeting
// point, going back to the pool when the result dialog closes, and the routes that lead nowhere.
#include "stops/Vant_PassengerBehaviour.h"

#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "stops/StopsTestWorld.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace trayek;
using namespace stops_test;

namespace {

// In front of the door, on the pavement: the bus stands at the origin facing +z, door on +x.
const glm::vec3 kPavement(5.0f, 0.0f, 3.5f);

// Gives the name of the state that animator layer 0 is in now, so a test can tell "Climb" on the
// steps from "Sit" on a seat.
std::string StateOf(Vant_PassengerBehaviour& p) {
    return p.GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
}

struct PassengerWorld : StopsWorld {
    // Only sets the bus's doorState; the tests call GetOnBus themselves, so the door's state and
    // the boarding call can be ordered freely.
    void OpenDoor(bool open) { bus->doorState = open; }
    Transform* ParentOf(Vant_PassengerBehaviour& p) { return p.transform().parent(); }
    // Judged from the hierarchy alone: the parent must be a seat whose own parent is named
    // "Seats". On the pavement there is no parent, and on the steps the parent is the bus itself,
    // so both give false. Renaming that object in the test world would make every wait for a seat
    // time out.
    bool Seated(Vant_PassengerBehaviour& p) {
        Transform* parent = ParentOf(p);
        return parent && parent->parent() && parent->parent()->gameObject().name == "Seats";
    }
};

TEST(Passenger, WalksToTheDoorClimbsTheChainAndSits) {
    PassengerWorld w;
    Vant_PassengerBehaviour& p = w.SpawnPassenger(kPavement);
    w.OpenDoor(true);
    p.GetOnBus();
    EXPECT_TRUE(p.isWalk);
    EXPECT_TRUE(p.col->enabled()) << "the body is solid while walking to the bus";

    // Climbing is a passing phase that is over once the passenger sits, so the predicate latches
    // it while the world runs; checking after the wait would be too late.
    bool climbedWithTheBus = false;
    ASSERT_TRUE(w.RunUntil(20, [&] {
        if (w.ParentOf(p) == &w.bus->transform() && StateOf(p) == "Climb") climbedWithTheBus = true;
        return w.Seated(p);
    }));
    EXPECT_TRUE(climbedWithTheBus) << "on the steps it rides along as the bus's child, climbing";
    EXPECT_FALSE(p.isWalk);
    EXPECT_EQ(StateOf(p), "Sit");
    EXPECT_TRUE(Mathf::Approximately(p.transform().position(), w.ParentOf(p)->position()));
    EXPECT_EQ(p.gameObject().layer(), LayerMask::NameToLayer("Passenger"));
    // The collider that was on during the walk has to be off on the seat.
    EXPECT_FALSE(p.col->enabled());
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 1);

    // Riding: the bus moves, the seated passenger with it.
    w.bus->transform().SetPosition({0, 0, 50});
    // No time runs between the move and this check, so parenting alone must carry the passenger.
    // The expected z adds only the seat's local z to 50, which holds while the bus is unrotated
    // and the "Seats" object has no z offset of its own.
    EXPECT_NEAR(p.transform().position().z, 50 + w.ParentOf(p)->localPosition().z, 1e-4f);
}

TEST(Passenger, HaltsForGoodOnThePavementWhenTheDoorClosesOrTheBusIsFull) {
    struct Case {
        const char* name;
        std::function<void(PassengerWorld&)> before;  // before the call
        std::function<void(PassengerWorld&)> during;  // half a second into the walk
    };
    // The first case takes effect in mid-walk; the second takes chairs until none is available, so
    // the bus is already full when the passenger is called.
    const Case cases[] = {
        {"door closes on the way", [](PassengerWorld&) {}, [](PassengerWorld& w) { w.OpenDoor(false); }},
        {"no seat left",
         [](PassengerWorld&) {
             while (Vant_BusElementAssistant::ChairAvailable()) Vant_BusElementAssistant::Chair();
         },
         [](PassengerWorld&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so chairs taken or a door shut in one case cannot leak
        // into the next.
        PassengerWorld w;
        Vant_PassengerBehaviour& p = w.SpawnPassenger(kPavement);
        w.OpenDoor(true);
        c.before(w);
        p.GetOnBus();
        w.Run(0.5f);
        c.during(w);
        w.Run(0.2f);
        EXPECT_FALSE(p.isWalk);
        EXPECT_FALSE(p.GetComponent<Animator>()->GetBool("boolWalk"));
        const glm::vec3 halted = p.transform().position();
        // The walk starts at x = 5 and the door lies towards smaller x, so staying above 2 shows
        // that the passenger stopped short of the bus.
        EXPECT_GT(halted.x, 2.0f) << "still on the pavement";

        // Never resumes, whatever the door does next.
        w.OpenDoor(false);
        // Shutting the door first gives both cases a real opening afterwards: in the full-bus case
        // it was still open, in the other it was already shut.
        w.Run(0.2f);
        w.OpenDoor(true);
        w.Run(3.0f);
        EXPECT_TRUE(Mathf::Approximately(p.transform().position(), halted));
        EXPECT_EQ(w.ParentOf(p), nullptr);
    }
}

TEST(Passenger, WaitsWhileSomeoneStandsInTheWayAndThenGoesOn) {
    PassengerWorld w;
    Vant_PassengerBehaviour& p = w.SpawnPassenger(kPavement);
    GameObject& blocker = GameObject::Create("Blocker");
    // The blocker's centre is 0.5 from the passenger and its box is 0.4 wide, so its near face is
    // only 0.3 away (0.5 - 0.2).
    blocker.transform().SetPosition(kPavement + glm::vec3(-0.5f, 0, 0));
    blocker.AddComponent<BoxCollider>().size = {0.4f, 2.0f, 0.4f};
    // Turned to the blocker beforehand, so that it is straight ahead from the first step.
    p.transform().LookAt(blocker.transform().position());
    w.OpenDoor(true);
    p.GetOnBus();
    w.Run(2.0f);
    // The two flags differ: isWalk stays true for as long as the passenger is under way, while
    // canWalk drops when something is in front. A halt would clear isWalk, and the passenger would
    // not go on once the blocker is gone.
    EXPECT_TRUE(p.isWalk) << "waiting, not halted";
    EXPECT_FALSE(p.canWalk);
    EXPECT_FALSE(p.GetComponent<Animator>()->GetBool("boolWalk"));
    EXPECT_LT(Mathf::Distance(p.transform().position(), kPavement), 0.05f);

    Destroy(&blocker);
    EXPECT_TRUE(w.RunUntil(20, [&] { return w.Seated(p); }));
}

// The shipped figures have trigger bodies: the look-ahead ray must see them, and they must never
// push the bus they climb into.
TEST(Passenger, WithTheShippedTemplateOneWaitsBehindAnotherAndNeitherPushesTheBus) {
    PassengerWorld w;
    // With a body of its own the bus would show a push as a changed position or velocity; gravity
    // is off so that it does not fall and spoil both checks.
    Rigidbody& busBody = w.bus->gameObject().AddComponent<Rigidbody>();
    busBody.useGravity = false;
    GameObject* shipped = TemplateLibrary::Get("Passenger1");
    ASSERT_NE(shipped, nullptr);
    auto place = [&](const glm::vec3& at) -> Vant_PassengerBehaviour& {
        // Facing left, towards -x, means facing the bus, so the passenger placed at the larger x
        // has the other one right in front of it.
        GameObject* copy = Vant_ObjectPool::Spawn(*shipped, at, Mathf::LookRotation(Mathf::Left));
        return *copy->GetComponent<Vant_PassengerBehaviour>();
    };
    Vant_PassengerBehaviour& ahead = place(kPavement + glm::vec3(-0.8f, 0, 0));
    Vant_PassengerBehaviour& behind = place(kPavement);
    // One more comes along the bus's flank, brushing its body on the way to the door.
    Vant_PassengerBehaviour& alongside = place({1.4f, 0, -4});
    w.OpenDoor(true);
    ahead.GetOnBus();
    behind.GetOnBus();
    alongside.GetOnBus();
    w.Run(0.1f);
    EXPECT_TRUE(ahead.canWalk);
    EXPECT_FALSE(behind.canWalk) << "someone stands right ahead";
    EXPECT_TRUE(behind.isWalk) << "waiting, not halted";
    EXPECT_FALSE(behind.GetComponent<Animator>()->GetBool("boolWalk"));

    // Starts above any gap expected here, so the first sample replaces it.
    float closest = 100;
    ASSERT_TRUE(w.RunUntil(30, [&] {
        // The gap is sampled only while the one behind has no parent, that is, before it boards;
        // aboard, the two may come closer than the limit.
        if (!w.ParentOf(behind))
            closest = std::min(closest,
                               Mathf::Distance(ahead.transform().position(), behind.transform().position()));
        return w.Seated(ahead) && w.Seated(behind) && w.Seated(alongside);
    })) << "all board in the end";
    // They start 0.8 apart, so the gap may shrink by no more than 0.05.
    EXPECT_GE(closest, 0.75f) << "the one behind never walks into the one ahead";
    EXPECT_TRUE(Mathf::Approximately(w.bus->transform().position(), glm::vec3(0.0f)));
    EXPECT_LT(Mathf::Magnitude(busBody.velocity()), 1e-4f);
}

// Two who come along the kerb from either side meet face to face at the door: the one nearer the
// door goes first and the other follows, rather than each waiting for the other for good.
TEST(Passenger, TwoWhoMeetFaceToFaceAtTheDoorBothBoard) {
    PassengerWorld w;
    GameObject* shipped = TemplateLibrary::Get("Passenger1");
    ASSERT_NE(shipped, nullptr);
    // The first stair point serves as the door: both passengers are placed relative to it and
    // turned towards it.
    const glm::vec3 door = Vant_BusElementAssistant::Stair(0)->transform().position();
    auto place = [&](const glm::vec3& at) -> Vant_PassengerBehaviour& {
        GameObject* copy = Vant_ObjectPool::Spawn(*shipped, at, Mathf::LookRotation(door - at));
        return *copy->GetComponent<Vant_PassengerBehaviour>();
    };
    // The distances differ on purpose, 2.0 against 2.2, so one of the two is clearly nearer to the
    // door.
    Vant_PassengerBehaviour& front = place(door + glm::vec3(0, 0, 2.0f));
    Vant_PassengerBehaviour& back = place(door + glm::vec3(0, 0, -2.2f));
    w.OpenDoor(true);
    front.GetOnBus();
    back.GetOnBus();
    // On a timeout the message prints canWalk and the distance to the door for both; two zeros for
    // canWalk would mean that each is waiting for the other.
    EXPECT_TRUE(w.RunUntil(30, [&] { return w.Seated(front) && w.Seated(back); }))
        << "front " << front.canWalk << " at " << Mathf::Distance(front.transform().position(), door)
        << " m, back " << back.canWalk << " at " << Mathf::Distance(back.transform().position(), door)
        << " m";
}

// The door opening again (the boarding call repeated) while one is on the way, on the steps or
// seated changes nothing for it: it neither turns back to the door nor stops to stay behind.
TEST(Passenger, TheBoardingCallRepeatedLeavesThoseOnTheWayAndAboardAsTheyWere) {
    PassengerWorld w;
    w.OpenDoor(true);
    Vant_PassengerBehaviour* walker = nullptr;
    // Whether a random passenger stays is settled inside GetOnBus, so passengers are drawn until
    // one sets off. Those who stay go back to the pool, or they would stand on the very spot where
    // the next one starts.
    while (!walker) {
        Vant_PassengerBehaviour& drawn = w.SpawnPassenger(kPavement);
        drawn.isRandom = true;  // one who may decide to stay, each time it is called
        drawn.GetOnBus();
        if (drawn.isWalk)
            walker = &drawn;
        else
            Vant_ObjectPool::Recycle(drawn);
    }
    Vant_PassengerBehaviour& p = *walker;
    auto callAgain = [&] {
        // Twenty calls make a repeated decision show: with a 30 in 100 chance of staying each
        // time, a passenger that decided anew would still be walking after all of them with a
        // chance of only 0.7^20, about 0.0008.
        for (int i = 0; i < 20; ++i) p.GetOnBus();
        return p.isWalk;
    };
    w.Run(0.5f);
    EXPECT_TRUE(callAgain()) << "on the pavement";
    ASSERT_TRUE(w.RunUntil(20, [&] { return w.ParentOf(p) == &w.bus->transform(); }));
    const float climbed = Mathf::Distance(p.transform().position(), kPavement);
    EXPECT_TRUE(callAgain()) << "on the steps";
    w.Run(0.3f);
    EXPECT_GT(Mathf::Distance(p.transform().position(), kPavement), climbed) << "still going in";
    ASSERT_TRUE(w.RunUntil(20, [&] { return w.Seated(p); }));
    // The result is ignored because a seated passenger's isWalk is false anyway; what counts is
    // that it is still seated a second later.
    callAgain();
    w.Run(1.0f);
    EXPECT_TRUE(w.Seated(p)) << "stays on its seat";
}

TEST(Passenger, LeavesAlongTheChainBackwardsOverAForkToTheMeetingPointAndIsGone) {
    PassengerWorld w;
    // The meeting point has to be set before GetOffBus; with none the passengers halt with an
    // error.
    Vant_GameManager::terminal = w.meeting;
    Transform& forkA = StopsWorld::Find("ForkA")->transform();
    Transform& forkB = StopsWorld::Find("ForkB")->transform();
    int viaA = 0, viaB = 0;
    // Four rounds of three riders give twelve picks at the fork. Were the pick even, all twelve
    // would fall on one side only once in 2048 runs.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Leaving passengers do not free their seats, and three riders fill the bus, so without
        // this reset the second round would find no seat.
        w.bus->chairs->Reset();
        std::vector<Vant_PassengerBehaviour*> riders;
        std::vector<Ref<GameObject>> alive;
        for (int i = 0; i < 3; ++i) {
            // SitOnBus seats the rider directly, so the spawn point far from the route does not
            // matter.
            riders.push_back(&w.SpawnPassenger({0, 0, -20}));
            riders.back()->SitOnBus();
            alive.emplace_back(&riders.back()->gameObject());
        }
        // Used as 0 or 1 flags, and kept as int so that they can be added up per rider and into
        // the totals.
        std::vector<int> a(3, 0), b(3, 0);
        for (Vant_PassengerBehaviour* r : riders) r->GetOffBus();
        EXPECT_TRUE(w.RunUntil(30, [&] {
            bool anyLeft = false;
            for (size_t i = 0; i < riders.size(); ++i) {
                // The Ref reads as null once the object is destroyed. The raw pointers in riders
                // dangle from then on, so only their count is used after this point.
                GameObject* g = alive[i].Get();
                if (!g) continue;
                anyLeft = true;
                if (Mathf::Distance(g->transform().position(), forkA.position()) < 0.1f) a[i] = 1;
                if (Mathf::Distance(g->transform().position(), forkB.position()) < 0.1f) b[i] = 1;
                if (Mathf::Distance(g->transform().position(), w.meeting->transform().position()) < 0.15f) {
                    EXPECT_TRUE(a[i] || b[i]) << "reached the meeting point only after the door chain";
                }
            }
            return !anyLeft;
        })) << "every passenger is destroyed on reaching the meeting point";
        for (size_t i = 0; i < riders.size(); ++i) {
            // A sum of 1 rules out both a rider that skipped the fork and one that touched both
            // branches.
            EXPECT_EQ(a[i] + b[i], 1) << "one branch of the fork per passenger";
            viaA += a[i];
            viaB += b[i];
        }
        EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 3) << "seats are not given back one by one";
    }
    EXPECT_GT(viaA, 0);
    EXPECT_GT(viaB, 0);
}

TEST(Passenger, ClosingTheResultDialogReturnsLeavingPassengersToThePoolAndTheyComeBackClean) {
    PassengerWorld w;
    Vant_GameManager::terminal = w.meeting;
    Vant_PassengerBehaviour& p = w.SpawnPassenger({0, 0, -20});
    p.SitOnBus();
    p.GetOffBus();
    // Long enough to be on the way out, yet short of the meeting point, where the passenger would
    // be destroyed instead of pooled.
    w.Run(0.6f);
    ASSERT_TRUE(p.isWalk);
    Vant_UIManager::OnContinue.Raise();
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_EQ(Vant_ObjectPool::Count(*Vant_AIManager::Passenger()), 1);

    // Reused at a stop, it waits there: no stale target, no drop-off walk.
    Vant_PassengerBehaviour& again = w.SpawnPassenger(kPavement);
    // Getting the same object back is what gives the next checks their worth: anything left over
    // from the drop-off would show on it.
    ASSERT_EQ(&again, &p) << "the pool hands the same passenger out again";
    EXPECT_FALSE(again.isWalk);
    EXPECT_FALSE(again.isDrop);
    EXPECT_EQ(again.target.Get(), nullptr);
    EXPECT_EQ(again.gameObject().layer(), LayerMask::NameToLayer("Default"));
    w.Run(2.0f);
    EXPECT_TRUE(Mathf::Approximately(again.transform().position(), kPavement));
    // The second raise would send the waiting passenger back to the pool if its subscription from
    // the drop-off were still in place.
    Vant_UIManager::OnContinue.Raise();
    EXPECT_TRUE(again.gameObject().activeSelf()) << "a waiting passenger is not subscribed";
}

TEST(Passenger, ARouteThatLeadsNowhereHaltsWithAnErrorLine) {
    struct Case {
        const char* name;
        std::function<void(PassengerWorld&, Vant_PassengerBehaviour&)> start;
        std::string error;
    };
    const std::string who = "Vant_PassengerBehaviour on \"Penumpang(Clone)\": ";
    const Case cases[] = {
        {"the door point is not a passenger point",
         [](PassengerWorld& w, Vant_PassengerBehaviour& p) {
             GameObject& plain = GameObject::Create("Plain");
             // A plain Vant_Waypoint takes the place of the first stair point, which leaves the
             // passenger without a target.
             w.bus->stair[0] = &plain.AddComponent<Vant_Waypoint>();
             w.OpenDoor(true);
             p.GetOnBus();
         },
         who + "nowhere to walk (no target); the passenger halts"},
        {"the next point of the chain is a road waypoint",
         [](PassengerWorld& w, Vant_PassengerBehaviour& p) {
             GameObject& plain = GameObject::Create("Road");
             plain.transform().SetPosition({1.6f, 0, 3.5f});
             // Here the door point itself is valid; the fault comes one link later, so the
             // passenger sets off and halts only when it looks for its next point.
             StopsWorld::Point("BoardIn")->nextTargets = {&plain.AddComponent<Vant_Waypoint>()};
             w.OpenDoor(true);
             p.GetOnBus();
         },
         who + "the next point of the boarding chain is \"Road\", not a Vant_PassengerWaypoint; the "
               "passenger halts"},
        {"no terminal entered yet",
         [](PassengerWorld&, Vant_PassengerBehaviour& p) {
             Vant_GameManager::terminal = nullptr;
             p.SitOnBus();
             p.GetOffBus();
         },
         who + "no terminal meeting point to walk to; the passenger halts"},
        {"the meeting point's map was unloaded",
         [](PassengerWorld& w, Vant_PassengerBehaviour& p) {
             Vant_GameManager::terminal = w.meeting;
             p.SitOnBus();
             p.GetOffBus();
             // The meeting point is destroyed only once it is the passenger's current target, so
             // what gets lost is the target itself and not the choice of it.
             w.RunUntil(20, [&] { return p.target.Get() == w.meeting; });
             Destroy(&w.meeting->gameObject());
         },
         who + "nowhere to walk (no target); the passenger halts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassengerWorld w;
        Vant_PassengerBehaviour& p = w.SpawnPassenger(kPavement);
        LogCapture log;
        c.start(w, p);
        w.Run(10.0f);
        EXPECT_FALSE(p.isWalk);
        // The whole list is compared, so over ten seconds the error must appear exactly once and
        // not on every frame.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
    }
}

TEST(Passenger, OneWhoFindsNoSeatStandsAtTheEndOfTheAisleUncountedAndLeavesWithTheOthers) {
    PassengerWorld w;
    // The bus has three seats; taking two by hand raises the count to 2 without seating anyone.
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::Chair();  // one seat left for two passengers
    Vant_GameManager::terminal = w.meeting;
    // Starting 1.5 nearer to the bus, the first passenger gets to the last seat before the second.
    Vant_PassengerBehaviour& first = w.SpawnPassenger({3.0f, 0, 3.5f});
    Vant_PassengerBehaviour& second = w.SpawnPassenger({4.5f, 0, 3.5f});
    Ref<GameObject> firstObject(&first.gameObject()), secondObject(&second.gameObject());
    w.OpenDoor(true);
    first.GetOnBus();
    second.GetOnBus();
    // Waits for both to stop walking rather than to be seated, as the second never will be.
    ASSERT_TRUE(w.RunUntil(30, [&] { return !first.isWalk && !second.isWalk; }));
    EXPECT_TRUE(w.Seated(first));
    EXPECT_EQ(w.ParentOf(second), &w.bus->transform()) << "inside the bus, standing";
    EXPECT_LT(
        Mathf::Distance(second.transform().position(), StopsWorld::Point("AisleEnd")->transform().position()),
        0.1f);
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 3)
        << "two taken before, one by the first passenger";

    w.OpenDoor(false);
    // The stop has to reach the standing passenger as well, although it holds no seat; both
    // references must become null.
    w.bus->TerminalStop();
    EXPECT_TRUE(w.RunUntil(40, [&] { return !firstObject && !secondObject; }))
        << "both got off and reached the meeting point";
}

TEST(Passenger, RandomWalkersStayBehindThirtyTimesInAHundred) {
    PassengerWorld w;
    w.OpenDoor(true);
    int stayed = 0, walkersStayed = 0;
    for (int i = 0; i < 400; ++i) {
        Vant_PassengerBehaviour& p = w.SpawnPassenger(kPavement);
        // Even rounds are random and odd ones are not, giving 200 of each.
        p.isRandom = i % 2 == 0;
        p.GetOnBus();
        // No time runs after GetOnBus, so isWalk shows the decision made within that call; the
        // conditional picks which counter to raise.
        if (!p.isWalk) (p.isRandom ? stayed : walkersStayed)++;
        EXPECT_EQ(p.StaysBehind(), !p.isWalk) << "the stop's count leaves out one who stays";
        Vant_ObjectPool::Recycle(p);
    }
    EXPECT_EQ(walkersStayed, 0) << "others always start walking";
    // The spread for 200 draws at 0.3 is about 6.5, so limits 20 away from 60 lie some three
    // deviations out.
    EXPECT_GT(stayed, 40);  // 60 expected of 200
    EXPECT_LT(stayed, 80);
}

}  // namespace
