// The conductor walks down its stair chain when the door opens and up from the door point when it
// closes, turning at once when the door changes on the way, and stays put without its points.
#include "stops/Vant_KernekBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// Builds a conductor at (0, 1, 0) with two short chains of points, one for each direction. The
// tests drive it solely through the static door events, as no bus is created.
struct KernekWorld {
    Engine engine;
    Vant_KernekBehaviour* kernek = nullptr;
    Vant_PassengerWaypoint* bottom = nullptr;
    Vant_PassengerWaypoint* top = nullptr;

    Vant_PassengerWaypoint& Point(const std::string& name, const glm::vec3& at) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(at);
        return g.AddComponent<Vant_PassengerWaypoint>();
    }

    explicit KernekWorld(bool withPoints = true) {
        GameObject& figure = GameObject::Create("Kernek");
        // The figure is switched on only after its clips and points are in place, so nothing runs
        // on it half wired.
        figure.SetActive(false);
        figure.transform().SetPosition({0, 1, 0});
        figure.AddComponent<Animator>().controller = "Figure";
        Vant_NPCAnimation& clips = figure.AddComponent<Vant_NPCAnimation>();
        // The order matters because clips are chosen by index: 3 is Sit, expected at the bottom,
        // and 4 is Stand, expected at the top.
        clips.clipName = {"Idle", "Walk", "Climb", "Sit", "Stand"};
        kernek = &figure.AddComponent<Vant_KernekBehaviour>();
        kernek->anim = &clips;
        if (withPoints) {
            // Down: the stair point and one step below it. Up: the door point and one step above.
            Vant_PassengerWaypoint& stair = Point("Stair", {1, 0.5f, 0});
            bottom = &Point("Bottom", {2, 0, 0});
            stair.previousTarget = {bottom};
            // The door point shares the stair point's position but starts its own chain, which is
            // followed through nextTargets, while the way down uses previousTarget. Only the name
            // tells the two apart.
            Vant_PassengerWaypoint& door = Point("Door", {1, 0.5f, 0});
            top = &Point("Top", {0, 1, -1});
            door.nextTargets = {top};
            kernek->stairWaypoint = &stair;
            kernek->doorWaypoint = &door;
        }
        figure.SetActive(true);
    }
    std::string State() { return kernek->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name; }
    glm::vec3 Position() { return kernek->transform().position(); }
    void Run(float seconds) { engine.Run(seconds, 0.02f); }
};

TEST(Kernek, WalksDownWhenTheDoorOpensAndUpWhenItCloses) {
    KernekWorld w;
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    // Checked before any step, so the event itself must set the conductor moving, not a later
    // frame.
    EXPECT_TRUE(w.kernek->canMove);
    EXPECT_TRUE(w.kernek->isDown);
    // The animator needs a frame before its current state shows the new clip.
    w.engine.Step(0.02f);
    EXPECT_EQ(w.State(), "Walk");
    // The way down is two legs of about 1.12 each, 2.24 in all, so three seconds are enough only
    // at a speed above roughly 0.7 per second. The way up is longer, about 2.62.
    w.Run(3);
    EXPECT_FALSE(w.kernek->canMove);
    EXPECT_LT(Mathf::Distance(w.Position(), w.bottom->transform().position()), 0.1f);
    EXPECT_EQ(w.State(), "Sit") << "clip 3 at the bottom";

    Vant_BusElementAssistant::OnBusDoorClose.Raise();
    EXPECT_FALSE(w.kernek->isDown);
    w.Run(3);
    EXPECT_FALSE(w.kernek->canMove);
    EXPECT_LT(Mathf::Distance(w.Position(), w.top->transform().position()), 0.1f);
    EXPECT_EQ(w.State(), "Stand") << "clip 4 at the top";
}

TEST(Kernek, ADoorChangeOnTheWayTurnsHimAtOnce) {
    KernekWorld w;
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    w.Run(0.2f);
    // Makes sure he is still walking after 0.2 s; had he arrived already, this would be no change
    // on the way.
    ASSERT_TRUE(w.kernek->canMove);
    Vant_BusElementAssistant::OnBusDoorClose.Raise();
    // No step runs after the event, so the target must switch to the start of the upward chain at
    // once, without first finishing the way down.
    EXPECT_EQ(w.kernek->targetWaypoint->gameObject().name, "Door");
    EXPECT_FALSE(w.kernek->isDown);
    w.Run(3);
    EXPECT_LT(Mathf::Distance(w.Position(), w.top->transform().position()), 0.1f);
}

TEST(Kernek, WithoutWalkingPointsHeStaysWhereHeIs) {
    KernekWorld w(false);
    LogCapture log;
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    w.Run(1);
    EXPECT_FALSE(w.kernek->canMove);
    // He must still be exactly at his starting position after a second, so a missing point may not
    // send him towards the origin or anywhere else.
    EXPECT_TRUE(Mathf::Approximately(w.Position(), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(
        log.Contains("Vant_KernekBehaviour on \"Kernek\": stairWaypoint is not set; the conductor stays "
                     "where it is"));
}

// The door events are static and can be raised while the figure is switched off, so listening has
// to end with deactivation. Otherwise canMove would be set here.
TEST(Kernek, AnInactiveConductorDoesNotListenToTheDoor) {
    KernekWorld w;
    w.kernek->gameObject().SetActive(false);
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    EXPECT_FALSE(w.kernek->canMove);
}

}  // namespace
