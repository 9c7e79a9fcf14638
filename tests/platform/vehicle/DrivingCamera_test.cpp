// The driving camera: numbered views, the cabin and top view events, where each view puts the
// camera, and smooth following of a moving bus between physics steps.
#include "platform/vehicle/DrivingCamera.h"

#include "platform/engine/Log.h"
#include "platform/vehicle/VehicleTestTrack.h"

#include "support/PlayerControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace trayek;
using namespace trayek::vehicle_test;

using test_support::DriveAsPlayer;

namespace {

// A bus with a camera on it. The cabin and door points are children of the bus and move with it,
// while the fixed view stands in the world on its own.
struct CameraTest : VehicleTrack {
    VehicleController* bus = nullptr;
    GameObject* cabin = nullptr;
    GameObject* door = nullptr;
    GameObject* fixed = nullptr;
    DrivingCamera* cam = nullptr;
    std::vector<std::string> events;

    CameraTest() {
        bus = &MakeBus({0, 0.05f, 0});
        cabin = &Child("CabinPoint", {-0.8f, 2.3f, 5.2f}, Mathf::Identity);
        door = &Child("DoorPoint", {-4.0f, 2.0f, 3.0f}, Mathf::Euler(0, 90, 0));
        fixed = &GameObject::Create("Fixed", scene);
        fixed->transform().SetPositionAndRotation({30, 10, 30}, Mathf::Euler(10, -135, 0));
        GameObject& c = GameObject::Create("Camera", scene);
        cam = &c.AddComponent<DrivingCamera>();
        cam->target = Ref<Transform>(&bus->transform());
        // One fixed view is enough to add view 4, so this camera has views 0 to 4.
        cam->fixedViews = {Ref<Transform>(&fixed->transform())};
        // Both listeners are in place before Settle() runs, so the announcement of the start view
        // ends up in events; the first test relies on that.
        DrivingCamera::OnCabinView.Add(Delegate<>::Bind(this, 1, [this] { events.push_back("cabin"); }));
        DrivingCamera::OnTopView.Add(Delegate<>::Bind(this, 2, [this] { events.push_back("top"); }));
        Settle();
    }

    // The pose is given in the bus's own frame, where forward is +z: the cabin point at z 5.2 sits
    // ahead of the bus's origin.
    GameObject& Child(const char* name, const glm::vec3& local, const glm::quat& rot) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetParent(&bus->transform(), false);
        g.transform().SetLocalPosition(local);
        g.transform().SetLocalRotation(rot);
        return g;
    }
    Transform& CamT() { return cam->transform(); }
    // Runs one engine step. Tests call it after switching views, since they read the camera's pose
    // once a frame has placed it.
    void Frame() { engine.Step(kStep); }
};

TEST_F(CameraTest, StartsInItsStartViewAndAnnouncesIt) {
    EXPECT_EQ(cam->currentView(), DrivingCamera::kChaseView);
    EXPECT_EQ(cam->mode(), DrivingCameraMode::Chase);
    EXPECT_EQ(events, (std::vector<std::string>{"top"}));
}

TEST_F(CameraTest, ViewChangesRaiseTheCabinAndTopEvents) {
    int sceneCabin = 0, sceneTop = 0;
    cam->OnEnterCabinView.AddListener(Delegate<>::Bind(this, 3, [&] { ++sceneCabin; }));
    cam->OnEnterTopView.AddListener(Delegate<>::Bind(this, 4, [&] { ++sceneTop; }));
    // Removes the "top" raised for the start view.
    events.clear();
    struct Switch {
        int view;
        DrivingCameraMode mode;
    };
    // Starts from the chase view. Any view but the cabin counts as a top view, so moving between
    // two of them, such as door to orbit, raises the top event again. The repeated 3 raises
    // nothing, so seven switches give two cabin and four top events.
    const Switch switches[] = {{1, DrivingCameraMode::Cabin}, {3, DrivingCameraMode::Door},
                               {3, DrivingCameraMode::Door},  {0, DrivingCameraMode::Orbit},
                               {4, DrivingCameraMode::Fixed}, {1, DrivingCameraMode::Cabin},
                               {2, DrivingCameraMode::Chase}};
    for (const Switch& s : switches) {
        cam->SwitchView(s.view);
        EXPECT_EQ(cam->currentView(), s.view);
        EXPECT_EQ(cam->mode(), s.mode);
    }
    // Switching to the view it already shows raises nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"cabin", "top", "top", "top", "cabin", "top"}));
    EXPECT_EQ(sceneCabin, 2);
    EXPECT_EQ(sceneTop, 4);
}

TEST_F(CameraTest, RefusesAViewItDoesNotHave) {
    LogCapture cap;
    // Moves off the start view first, so that staying on view 1 differs from falling back to the
    // start view. The requests after it lie one past either end of the range.
    cam->SwitchView(1);
    cam->SwitchView(5);
    cam->SwitchView(-1);
    EXPECT_EQ(cam->currentView(), 1);
    EXPECT_TRUE(cap.Contains("DrivingCamera on 'Camera': there is no view 5 (views are 0 to 4)"));
    EXPECT_TRUE(cap.Contains("DrivingCamera on 'Camera': there is no view -1 (views are 0 to 4)"));
}

TEST_F(CameraTest, NextViewCyclesPastTheDoorView) {
    cam->SwitchView(0);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        cam->NextView();
        seen.push_back(cam->currentView());
    }
    // From view 2 the cycle goes straight to 4, leaving out the door view, 3, and after the last
    // view it wraps to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 0, 1}));
}

TEST_F(CameraTest, EachViewPlacesTheCamera) {
    cam->SwitchView(DrivingCamera::kCabinView);
    Frame();
    EXPECT_LT(Mathf::Distance(CamT().position(), cabin->transform().position()), 0.02f);
    EXPECT_TRUE(Mathf::Angle(CamT().rotation(), cabin->transform().rotation()) < 0.5f);

    cam->SwitchView(DrivingCamera::kDoorView);
    Frame();
    EXPECT_LT(Mathf::Distance(CamT().position(), door->transform().position()), 0.02f);
    EXPECT_LT(Mathf::Angle(CamT().rotation(), door->transform().rotation()), 0.5f);

    cam->SwitchView(4);
    Frame();
    // This point does not move with the bus, so the tolerance is tighter than for the two mounted
    // on it.
    EXPECT_LT(Mathf::Distance(CamT().position(), fixed->transform().position()), 1e-3f);

    cam->SwitchView(DrivingCamera::kChaseView);
    Frame();
    // In the bus's frame a camera behind it has negative z, whichever way the bus faces.
    glm::vec3 local = bus->transform().InverseTransformPoint(CamT().position());
    EXPECT_NEAR(local.z, -cam->chaseDistance, 0.5f);
    EXPECT_GT(local.y, 3);
    glm::vec3 toBus = Mathf::Normalized(bus->transform().position() - CamT().position());
    // A dot product above 0.9 means the camera looks within about 26 degrees of the bus's origin.
    EXPECT_GT(Mathf::Dot(CamT().forward(), toBus), 0.9f);

    cam->SwitchView(DrivingCamera::kOrbitView);
    Frame();
    // The orbit runs around a point above the bus's origin, so the distance has to be measured
    // from there and not from the bus itself.
    glm::vec3 pivot = bus->transform().position() + Mathf::Up * cam->orbitTargetHeight;
    EXPECT_NEAR(Mathf::Distance(CamT().position(), pivot), cam->orbitDistance, 0.05f);
    float yaw0 = Mathf::Yaw(CamT().rotation());
    cam->Orbit(100, 0);
    cam->Zoom(3);
    Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(yaw0, Mathf::Yaw(CamT().rotation())), 100 * cam->orbitSensitivity, 0.5f);
    // Zoom changes orbitDistance itself, so the camera must sit at the new distance after the turn
    // as well; the next check pins that distance to 15.
    EXPECT_NEAR(Mathf::Distance(CamT().position(), pivot), cam->orbitDistance, 0.05f);
    EXPECT_NEAR(cam->orbitDistance, 15, 1e-4f);
}

TEST_F(CameraTest, DragLooksAroundTheCabinWithinLimits) {
    cam->SwitchView(DrivingCamera::kCabinView);
    // Far more drag than the limit allows, so the view has to end exactly at cabinYawLimit. The
    // angle is taken against the cabin point, which leaves the bus's own heading out of it.
    cam->Orbit(10000, 0);
    Frame();
    float yaw = Mathf::DeltaAngle(Mathf::Yaw(cabin->transform().rotation()), Mathf::Yaw(CamT().rotation()));
    EXPECT_NEAR(yaw, cam->cabinYawLimit, 0.5f);
}

// An eye point tilted down at the dashboard: looking round turns about the bus's up axis, so the
// view never rolls however far the drag turns it.
TEST_F(CameraTest, LookingRoundFromATiltedEyeNeverRollsTheView) {
    cabin->transform().SetLocalRotation(Mathf::Euler(14.0f, 0.0f, 0.0f));
    cam->SwitchView(DrivingCamera::kCabinView);
    // The drags build on one another without a reset, so the view is checked on the way out and on
    // the way back, with some vertical drag added each time.
    for (float drag : {-450.0f, 200.0f, 300.0f}) {
        cam->Orbit(drag, 40);
        Frame();
        // Rolled, the view's right would climb by the sine of the tilt (about 0.24) at a quarter turn.
        EXPECT_NEAR(Mathf::Dot(CamT().right(), bus->transform().up()), 0.0f, 0.01f)
            << "after a drag of " << drag;
    }
}

// Frames at 60 per second against physics steps of 0.02 s: some frames get no physics step,
// some two. A camera following the interpolated pose still moves the same distance each frame.
TEST_F(CameraTest, FollowsAMovingBusEvenlyBetweenPhysicsSteps) {
    for (int view : {DrivingCamera::kCabinView, DrivingCamera::kChaseView}) {
        cam->SwitchView(view);
        const float dt = 1.0f / 60.0f;
        std::vector<float> moves;
        glm::vec3 last = CamT().position();
        // 900 frames are 15 seconds. The first 600 let the bus reach its speed and the camera
        // catch up; the last 300 are measured.
        for (int i = 0; i < 900; ++i) {
            // Speeds are in km/h. The throttle falls off close to the goal: at 35 it is 0.3, and
            // from about 33 downwards it is full.
            float error = 36 - bus->speed();
            DriveAsPlayer(*bus, std::clamp(error * 0.3f, 0.0f, 1.0f), 0, 0);
            engine.Step(dt);
            glm::vec3 p = CamT().position();
            if (i >= 600) moves.push_back(Mathf::Distance(p, last));
            last = p;
        }
        // At 36 km/h, or 10 m/s, a frame covers about 0.167 m, and the limits allow 0.142 to
        // 0.192. A camera tied to the raw physics steps would stand still in some frames and jump
        // 0.2 m in others, failing both checks.
        float expected = bus->speed() / 3.6f * dt;
        auto [lo, hi] = std::minmax_element(moves.begin(), moves.end());
        EXPECT_GT(*lo, expected * 0.85f) << "view " << view;
        EXPECT_LT(*hi, expected * 1.15f) << "view " << view;
    }
}

TEST_F(CameraTest, ResetPutsTheCameraBehindAMovedBus) {
    bus->transform().SetPositionAndRotation({50, 0.05f, 50}, Mathf::Euler(0, 90, 0));
    // One frame after the reset the camera must already be straight behind the bus in its new
    // place and heading, with no smooth travel across the 50 m in between.
    cam->ResetCamera();
    Frame();
    glm::vec3 local = bus->transform().InverseTransformPoint(CamT().position());
    EXPECT_NEAR(local.x, 0, 0.5f);
    EXPECT_NEAR(local.z, -cam->chaseDistance, 0.5f);
}

TEST_F(CameraTest, ReenablingAnnouncesTheCurrentViewAgain) {
    cam->SwitchView(DrivingCamera::kCabinView);
    events.clear();
    cam->gameObject().SetActive(false);
    cam->gameObject().SetActive(true);
    // One entry shows that switching off raises nothing and that the view outlives it: a return to
    // the chase view would have logged "top".
    EXPECT_EQ(events, (std::vector<std::string>{"cabin"}));
}

}  // namespace

namespace {

// A camera given no fixed views takes the target's child named as its fixed view for view 4, and
// follows it as the bus moves; without such a child it has four views.
TEST_F(CameraTest, TheTargetsNamedFixedViewIsViewFour) {
    GameObject& c = GameObject::Create("Camera 2", scene);
    DrivingCamera& named = c.AddComponent<DrivingCamera>();
    named.target = Ref<Transform>(&bus->transform());
    GameObject& other = GameObject::Create("Camera 3", scene);
    DrivingCamera& none = other.AddComponent<DrivingCamera>();
    none.target = Ref<Transform>(&bus->transform());
    none.fixedViewName = "NoSuchPoint";
    // Added after both cameras but before the first frame, so the child has to be looked up later
    // than the moment the component is added. It makes the fifth view for the first camera, while
    // the second looks for a name that no child has and stays at four.
    GameObject& view = Child("FixedView", {-3, 3.5f, 9}, Mathf::Euler(12, 160, 0));
    Frame();
    EXPECT_EQ(named.viewCount(), 5);
    EXPECT_EQ(none.viewCount(), 4);
    named.SwitchView(4);
    Frame();
    EXPECT_LT(Mathf::Distance(c.transform().position(), view.transform().position()), 0.02f);
}

}  // namespace
