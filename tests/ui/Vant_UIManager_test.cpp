// The HUD manager on the driving HUD: the passenger labels, the trip result with its lifetime
// totals and closing it, the gear icon, the HUD's opacity, the dashboard, the power button, the
// stored settings it applies when the HUD starts and the settings its toggles store and announce.
#include "ui/Vant_UIManager.h"

#include "HudFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioManager.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

using namespace trayek;
using ui_test::HudTest;

namespace {

// One list for the whole file, shared by every Listener handler, so the order in which different
// events arrive is kept as well as their number.
std::vector<std::string> heard;

// Each handler turns its event into one line, the event's name and any argument, so a test can
// compare a whole sequence with a single expectation. A test subscribes only the handlers it
// needs.
struct Listener : Component {
    // The money is read while the event is being raised, not afterwards, so the recorded line
    // shows whether the pay had already arrived at that moment.
    void Continue() { heard.push_back("OnContinue:" + std::to_string(Vant_MoneyManager::_Instance->money)); }
    void TripStart() { heard.push_back("OnTripStart"); }
    void Quality(int q) { heard.push_back("OnQualitySet:" + std::to_string(q)); }
    void Reverse(bool r) { heard.push_back(std::string("OnReverse:") + (r ? "true" : "false")); }
    void Mute(bool m) { heard.push_back(std::string("OnMute:") + (m ? "true" : "false")); }
    void Tree() { heard.push_back("OnTreeToggle"); }
};

struct UIManagerTest : HudTest {
    Listener* listener = nullptr;
    // The list outlives each test, so it is emptied first. Money is saved before Load so that the
    // scene starts from a known 1000, and a missing HUD manager ends the setup before a test can
    // use the null pointer.
    void SetUp() override {
        heard.clear();
        SaveStore::Save("Money", 1000);
        Load();
        ASSERT_NE(ui, nullptr);
        Spawn();
        listener = &GameObject::Create("Listener", scene).AddComponent<Listener>();
    }
    // Makes an object under the HUD for a manager field that a test wants to fill. The
    // RectTransform is always added, so asking for that type returns the one already there instead
    // of adding a second. The choice has to be "if constexpr": for a T such as Text, returning
    // rect would not compile.
    template <typename T>
    T& Widget(const std::string& name) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetParent(&Object("HUD").transform(), false);
        RectTransform& rect = g.AddComponent<RectTransform>();
        if constexpr (std::is_same_v<T, RectTransform>)
            return rect;
        else
            return g.AddComponent<T>();
    }
};

}  // namespace

// Chair() takes one seat per call, and both labels must show the same count. UpdatePassengerLabel
// is called by hand for the 0 and the 2, but the last two checks follow EndTrip directly, so
// ending the trip has to bring the labels back to 0 by itself.
TEST_F(UIManagerTest, PassengerLabelsCountTheSeatsTaken) {
    Text& second = Widget<Text>("SecondPassengerLabel");
    ui->passengerLabel2 = &second;
    ui->UpdatePassengerLabel();
    EXPECT_EQ(Label("PassengerLabel"), "0");
    EXPECT_EQ(second.text, "0");
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::Chair();
    ui->UpdatePassengerLabel();
    EXPECT_EQ(Label("PassengerLabel"), "2");
    EXPECT_EQ(second.text, "2");
    Vant_GameManager::EndTrip();
    EXPECT_EQ(Label("PassengerLabel"), "0");
    EXPECT_EQ(second.text, "0");
}

// Follows one trip from its end to the closing of the result. The totals start at 100 and 2 rather
// than 0, so overwriting them instead of adding to them would show.
TEST_F(UIManagerTest, TheResultAddsToTheLifetimeTotalsAndClosingPaysBeforeTheNextTrip) {
    Vant_UIManager::OnContinue.Add(listener, &Listener::Continue);
    Vant_GameManager::OnTripStart.Add(listener, &Listener::TripStart);
    bus->totalDistance = 100.5f;
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::IncreaseHoonkaScore(12);
    Vant_EasySaveManager::SetIncome(100);
    Vant_EasySaveManager::SetDistance(2);
    SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, 7);

    Vant_GameManager::EndTrip();
    // The figures add up as 1 passenger x 225 + 12 x 100 for the hoonka score + 1608 x 10 for the
    // distance = 17505, where 1608 is 100.5 x 16.
    EXPECT_EQ(ui->Total(), 17505);
    EXPECT_EQ(Vant_EasySaveManager::Income(), 100 + 17505);
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), 1);
    EXPECT_FLOAT_EQ(Vant_EasySaveManager::Distance(), 2 + 1608);
    // The 7 saved above must be replaced by 0. The fallback of -1 keeps a missing key from passing
    // as that 0.
    EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA, -1), 0);

    // Closing has a fixed order: the pay is added (1000 + 17505 = 18505), then OnContinue is
    // raised, then the next trip starts. A listener to OnContinue can therefore rely on the new
    // balance. The trip's own counters are back at 0 by the time the call returns.
    ui->CloseResult();
    EXPECT_EQ(heard, (std::vector<std::string>{"OnContinue:18505", "OnTripStart"}));
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 0);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 0);
}

// The trip pays 225 + 100 = 325 while the income has room for only 10 more, and the passenger
// total has no room at all. Both must stay at INT_MAX: a plain int addition would overflow, which
// is undefined behaviour in C++.
TEST_F(UIManagerTest, LifetimeTotalsStopAtTheIntRange) {
    Vant_EasySaveManager::SetIncome(INT_MAX - 10);
    Vant_EasySaveManager::SetPassenger(INT_MAX);
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::IncreaseHoonkaScore(1);
    Vant_GameManager::EndTrip();
    EXPECT_EQ(Vant_EasySaveManager::Income(), INT_MAX);
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), INT_MAX);
}

TEST_F(UIManagerTest, TheGearIconFlipsToReverseAndBack) {
    RectTransform& icon = Widget<RectTransform>("GearIcon");
    Text& letter = Widget<Text>("GearLetter");
    // Moved from the HUD to the icon, so the letter inherits the icon's flip. Without this parent
    // the upright checks below would pass whatever the manager did to the letter.
    letter.transform().SetParent(&icon.transform(), false);  // as on the HUD
    ui->gear = &icon;
    ui->gearText = &letter;
    icon.transform().SetLocalScale({1, 1, 1});
    letter.text = "D";
    letter.color = Color(0, 1, 0, 1);

    Vant_UIManager::ReverseGearIcon();
    EXPECT_EQ(icon.transform().localScale(), glm::vec3(1, -1, 1));
    EXPECT_EQ(letter.text, "R");
    EXPECT_EQ(letter.color, Color(1, 0, 0, 1));
    // lossyScale includes the parent's scale. With the icon at y = -1 the letter needs a flip of
    // its own to cancel it, as in -1 x -1 = 1. The angle check next to it rules out a half turn
    // about Y.
    EXPECT_GT(letter.transform().lossyScale().y, 0) << "the R reads upright in the flipped icon";
    EXPECT_NEAR(letter.transform().eulerAngles().y, 0, 1e-3) << "and is not mirrored";

    // The same call goes both ways, so the second one must undo everything the first changed: the
    // scale, the letter, its colour and the letter's own correction.
    Vant_UIManager::ReverseGearIcon();
    EXPECT_EQ(icon.transform().localScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(letter.text, "D");
    EXPECT_EQ(letter.color, Color(0, 1, 0, 1));
    EXPECT_GT(letter.transform().lossyScale().y, 0);
    EXPECT_NEAR(letter.transform().eulerAngles().y, 0, 1e-3);
}

TEST_F(UIManagerTest, TheOpacityButtonStepsTheDrivingHudThroughHalfNoneAndFull) {
    CanvasGroup* group = Object("Drive").GetComponent<CanvasGroup>();
    // The test reads alpha from the group it found by name, so that has to be the very group the
    // manager fades.
    ASSERT_EQ(ui->hudGroup.Get(), group);
    std::vector<float> seen;
    // Four presses for three levels: the last one shows that the cycle starts again at 0.5 after
    // full opacity.
    for (int i = 0; i < 4; ++i) {
        ui->ToggleHUDVisibility();
        seen.push_back(group->alpha);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0, 1, 0.5f}));
    // A faded-out HUD still takes clicks.
    ui->ToggleHUDVisibility();
    // The loop left alpha at 0.5, so the fifth press just above took it to 0. The click must still
    // get through, since these same buttons are what the player has left to work with.
    EXPECT_TRUE(Click("LightsButton"));
}

TEST_F(UIManagerTest, TheDashboardSlidesInAndOutAndTheCameraViewsShowIt) {
    GameObject& dashboard = GameObject::Create("Dashboard", scene);
    Animator& anim = dashboard.AddComponent<Animator>();
    anim.controller = "Dashboard";
    GameObject& driver = GameObject::Create("DriverIndicator", scene);
    ui->dashboardAnim = &anim;
    ui->dashboardGO = &dashboard;
    ui->supirIndicatorGO = &driver;
    Step();

    // Gives the multiplier a known sign, as each toggle reverses it. The toggle also jumps to a
    // set point of the DashboardUI state: 0.5 when the multiplier becomes -1, 0.25 when it becomes
    // 1. No frame runs between a toggle and its checks, so the times read are exactly those set
    // points.
    anim.SetFloat("FloatMultiplier", 1);
    ui->ToggleDashboardUI();
    EXPECT_EQ(anim.GetFloat("FloatMultiplier"), -1);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("DashboardUI"));
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FALSE(driver.activeSelf());

    ui->ToggleDashboardUI();
    EXPECT_EQ(anim.GetFloat("FloatMultiplier"), 1);
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_TRUE(driver.activeSelf());

    // The dashboard is hidden by hand so that only the camera event can bring it back. The driver
    // indicator is still on from the second toggle, so its going off is also the event's doing.
    dashboard.SetActive(false);
    DrivingCamera::OnCabinView.Raise();
    EXPECT_TRUE(dashboard.activeSelf());
    EXPECT_FALSE(driver.activeSelf());
    // Both objects are put back to the opposite of what is expected, otherwise the cabin view's
    // result would satisfy the top view's checks.
    dashboard.SetActive(false);
    driver.SetActive(true);
    DrivingCamera::OnTopView.Raise();
    EXPECT_TRUE(dashboard.activeSelf());
    EXPECT_FALSE(driver.activeSelf());
}

// Covers two routes to the same picture: the HUD noticing a stopped engine during a frame, and
// TogglePowerButton setting the sprite at once.
TEST_F(UIManagerTest, ThePowerButtonShowsTheEngineState) {
    ui->powerOn = AssetRef("ui/power-on.png");
    ui->powerOff = AssetRef("ui/power-off.png");
    Image& img = *Object("EngineButton").GetComponent<Image>();
    Vant_BusElementAssistant::Vehicle()->StopEngine();
    Step();  // the HUD's read-outs report the change
    EXPECT_EQ(img.sprite, ui->powerOff);
    Vant_BusElementAssistant::Vehicle()->StartEngine();
    // No frame runs after StartEngine. The call has to show the state the engine is in, not
    // reverse it: with the engine running the result is powerOn.
    ui->TogglePowerButton();
    EXPECT_EQ(img.sprite, ui->powerOn);
}

TEST_F(UIManagerTest, SteeringMethodsSwitchTheVehicleAndAreStored) {
    struct Case {
        int index;
        bool wheel, tilt;
    };
    // The order matters: 2 follows 1, so choosing tilt must also switch the wheel off, and 0 comes
    // last to show that both can be off again after use.
    for (Case c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}}) {
        ui->SelectSteerMethod(c.index);
        EXPECT_EQ(Vant_BusElementAssistant::Vehicle()->steeringWheelControl(), c.wheel) << c.index;
        EXPECT_EQ(Vant_BusElementAssistant::Vehicle()->tiltControl(), c.tilt) << c.index;
        EXPECT_EQ(Vant_EasySaveManager::SteerInput(), c.index);
    }
}

TEST_F(UIManagerTest, QualityTogglesStoreAndAnnounceOnlyWhenSwitchedOn) {
    Vant_UIManager::OnQualitySet.Add(listener, &Listener::Quality);
    Vant_EasySaveManager::SetQuality(1);
    // Switching a toggle off passes false. That must neither store a level nor announce one, or
    // the toggle being left could override the one being chosen.
    ui->SetHighQuality(false);
    ui->SetLowQuality(false);
    EXPECT_EQ(Vant_EasySaveManager::Quality(), 1);
    EXPECT_TRUE(heard.empty());
    ui->SetHighQuality(true);
    ui->SetLowQuality(true);
    ui->SetMediumQuality(true);
    EXPECT_EQ(Vant_EasySaveManager::Quality(), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnQualitySet:2", "OnQualitySet:0", "OnQualitySet:1"}));
}

// The flag moves the pedals to one bottom corner and the steering to the other. Positions are
// offsets from the anchor, so they are negative at the right edge (anchor x 1) and positive at the
// left (anchor x 0).
TEST_F(UIManagerTest, TheControlsMoveSidesAndComeBack) {
    RectTransform& gas = Widget<RectTransform>("Gas");
    RectTransform& brake = Widget<RectTransform>("Brake");
    RectTransform& steer = Widget<RectTransform>("Steer");
    ui->gasControl = &gas;
    ui->brakeControl = &brake;
    ui->directionControl = &steer;
    Vant_UIManager::OnReverse.Add(listener, &Listener::Reverse);

    ui->ToggleLeftRight(true);
    EXPECT_TRUE(Vant_EasySaveManager::ReverseControl());
    EXPECT_EQ(gas.anchorMin, glm::vec2(1, 0));
    EXPECT_EQ(gas.anchorMax, glm::vec2(1, 0));
    EXPECT_EQ(gas.anchoredPosition, glm::vec2(-123, 186.4f));
    EXPECT_EQ(brake.anchoredPosition, glm::vec2(-343, 158.1f));
    EXPECT_EQ(steer.anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(steer.anchoredPosition, glm::vec2(220, 227));

    ui->ToggleLeftRight(false);
    EXPECT_FALSE(Vant_EasySaveManager::ReverseControl());
    EXPECT_EQ(gas.anchorMin, glm::vec2(0, 0));
    // The pedals swap distances rather than mirror: gas goes from -123 to 343 and brake from -343
    // to 123. Gas thus stays to the right of brake on either side, while the heights do not
    // change.
    EXPECT_EQ(gas.anchoredPosition, glm::vec2(343, 186.4f));
    EXPECT_EQ(brake.anchorMax, glm::vec2(0, 0));
    EXPECT_EQ(brake.anchoredPosition, glm::vec2(123, 158.1f));
    EXPECT_EQ(steer.anchorMax, glm::vec2(1, 0));
    EXPECT_EQ(steer.anchoredPosition, glm::vec2(-220, 227));
    EXPECT_EQ(heard, (std::vector<std::string>{"OnReverse:true", "OnReverse:false"}));
}

TEST_F(UIManagerTest, SoundMirrorAndNotificationSettingsAreStored) {
    Vant_UIManager::OnMute.Add(listener, &Listener::Mute);
    // One call has to reach the store, the AudioManager and the OnMute listeners. The button sound
    // is still counted once although the call mutes the game.
    ui->SetMute(true);
    EXPECT_TRUE(Vant_EasySaveManager::Mute());
    EXPECT_TRUE(AudioManager::IsMuted());
    EXPECT_EQ(Plays("Button_OK"), 1);
    ui->SetMute(false);
    EXPECT_FALSE(AudioManager::IsMuted());
    EXPECT_EQ(heard, (std::vector<std::string>{"OnMute:true", "OnMute:false"}));

    // The two settings get opposite values, so storing one under the other's key would show.
    ui->SetSpion(true);
    ui->SetNotif(false);
    EXPECT_TRUE(Vant_EasySaveManager::Spion());
    EXPECT_FALSE(Vant_EasySaveManager::Notification());
}

TEST_F(UIManagerTest, PauseSlowsTheGameClockWithoutStoppingIt) {
    ui->TogglePause(true);
    // At 0.01 a frame of 0.02 s still moves game time on by 0.0002 s, so code that waits on scaled
    // time keeps going. A scale of 0 would hold it for good.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    ui->TogglePause(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(UIManagerTest, SmallOperationsOfTheHudButtons) {
    GameObject& panel = GameObject::Create("Panel", scene);
    ui->ToggleSceneObject(&panel);
    EXPECT_FALSE(panel.activeSelf());
    ui->ToggleSceneObject(&panel);
    EXPECT_TRUE(panel.activeSelf());
    // A button without a target must do nothing. There is no expectation here because returning
    // normally is the result.
    ui->ToggleSceneObject(nullptr);

    Vant_UIManager::OnTreeToggle.Add(listener, &Listener::Tree);
    ui->ToggleTree();
    EXPECT_EQ(heard, std::vector<std::string>{"OnTreeToggle"});

    EXPECT_FALSE(Vant_UIManager::IsTouch());
    ui->ToggleTouch(true);
    EXPECT_TRUE(Vant_UIManager::IsTouch());
    ui->ToggleTouch(false);
    EXPECT_FALSE(Vant_UIManager::IsTouch());
}

// The stored settings are applied when the HUD starts: its toggles come on and the controls take
// their stored side. The settings widgets here are the scene's own, handed to the HUD's manager.
TEST_F(HudTest, StoredSettingsAreAppliedWhenTheHudStarts) {
    Vant_EasySaveManager::SetQuality(1);
    Vant_EasySaveManager::SetSteerInput(2);
    Vant_EasySaveManager::SetReverseControl(true);
    // The order inside each toggle list carries the meaning: the stored number is the index, so
    // quality 1 picks Q1 and steering 2 picks S2. For the sides, a stored true picks the first
    // entry, P0. The bus is part of the scene because the steering method is applied to its
    // vehicle.
    Load(R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
      {"id": "bus", "template": "CoreBus"},
      {"id": "q0", "name": "Q0", "components": [{"type": "Toggle"}]},
      {"id": "q1", "name": "Q1", "components": [{"type": "Toggle"}]},
      {"id": "q2", "name": "Q2", "components": [{"type": "Toggle"}]},
      {"id": "s0", "name": "S0", "components": [{"type": "Toggle"}]},
      {"id": "s1", "name": "S1", "components": [{"type": "Toggle"}]},
      {"id": "s2", "name": "S2", "components": [{"type": "Toggle"}]},
      {"id": "p0", "name": "P0", "components": [{"type": "Toggle"}]},
      {"id": "p1", "name": "P1", "components": [{"type": "Toggle"}]},
      {"id": "gas", "name": "Gas", "components": [{"type": "RectTransform"}]},
      {"id": "hud", "template": "Hud", "overrides": {"#hud:Vant_UIManager": {
        "highGraphicToggle": ["#q0:Toggle", "#q1:Toggle", "#q2:Toggle"],
        "steerToggle": ["#s0:Toggle", "#s1:Toggle", "#s2:Toggle"],
        "positionToggle": ["#p0:Toggle", "#p1:Toggle"], "gasControl": "#gas:RectTransform"}}}]})");
    auto on = [&](const char* name) { return Object(name).GetComponent<Toggle>()->isOn(); };
    EXPECT_TRUE(on("Q1"));
    EXPECT_FALSE(on("Q0") || on("Q2"));
    EXPECT_TRUE(on("S2"));
    // The toggle coming on is not enough; the stored method must also have reached the vehicle.
    EXPECT_TRUE(Vant_BusElementAssistant::Vehicle()->tiltControl());
    EXPECT_TRUE(on("P0"));
    EXPECT_FALSE(on("P1"));
    RectTransform* gas = Object("Gas").GetComponent<RectTransform>();
    EXPECT_EQ(gas->anchorMin, glm::vec2(1, 0));
    // The same place that ToggleLeftRight(true) gives the gas pedal.
    EXPECT_EQ(gas->anchoredPosition, glm::vec2(-123, 186.4f));
}

TEST_F(UIManagerTest, ShowingTheResultAgainRecordsNothingMore) {
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::IncreaseHoonkaScore(2);
    Vant_EasySaveManager::SetIncome(0);
    Vant_EasySaveManager::SetPassenger(0);
    Vant_GameManager::EndTrip();
    ASSERT_EQ(ui->Total(), 225 + 200);
    // If showing the dialog recorded as well, the two extra calls would bring the income to 3 x
    // 425 = 1275 and the passengers to 3.
    ui->ShowResult();
    ui->ShowResult();
    EXPECT_EQ(ui->Total(), 225 + 200);
    EXPECT_EQ(Vant_EasySaveManager::Income(), 225 + 200) << "the trip's end records; the dialog only shows";
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), 1);
}
