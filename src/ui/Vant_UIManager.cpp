/*
 * Runs the driving HUD: controls, settings and the dialogs for trip result, fine, empty fuel, toll
 * and traffic removal. OnEnable subscribes to static game events and OnDisable must remove the
 * same set. A dialog is open while its object is active, and most closing and reward methods test
 * that first, so a late or repeated call does nothing. Asking for a reward ad leaves the dialog
 * open; a separate reward method settles it. Settling a fine, fuel or toll dialog also tells
 * Vant_GameManager that the matter is over.
 */
#include "ui/Vant_UIManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_IntereriorChair.h"
#include "core/Vant_MoneyManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sky.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RefSetters.h"
#include "platform/ui/WidgetInput.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "roads/Vant_AdOffer.h"
#include "roads/Vant_SPBUManager.h"
#include "roads/Vant_TrainGate.h"
#include "services/AdOrchestration.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_GPGSIds.h"
#include "traffic/Vant_AIManager.h"
#include "world/Vant_DayNightController.h"
#include "world/Vant_MinimapCamera.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>

using namespace trayek;

// Set in Awake and read by the static methods IsTouch and ReverseGearIcon, which both cope with it
// being empty.
trayek::Static<Ref<Vant_UIManager>> Vant_UIManager::Instance;
trayek::Static<Event<>> Vant_UIManager::OnTreeToggle;
trayek::Static<Event<int>> Vant_UIManager::OnQualitySet;
trayek::Static<Event<bool>> Vant_UIManager::OnReverse;
trayek::Static<Event<bool>> Vant_UIManager::OnMute;
trayek::Static<Event<>> Vant_UIManager::OnContinue;
// True from a granted queue removal until HideAIRemoval; while it is set no new removal offer is
// shown.
trayek::Static<bool> Vant_UIManager::Removed = false;
namespace {
// Stays at -1, outside the hours of a day, until SetSkyHour stores one; SkyHour returns it
// unchanged.
trayek::Static<float> skyHour = -1;
}

REGISTER_COMPONENT(Vant_UIManager, Component)
    .Field("passengerLabel", &Vant_UIManager::passengerLabel)
    .Field("passengerLabel2", &Vant_UIManager::passengerLabel2)
    .Field("gear", &Vant_UIManager::gear)
    .Field("gearText", &Vant_UIManager::gearText)
    .Field("dashboardGO", &Vant_UIManager::dashboardGO)
    .Field("supirIndicatorGO", &Vant_UIManager::supirIndicatorGO)
    .Field("doorBtnImg", &Vant_UIManager::doorBtnImg)
    .Field("doorClose", &Vant_UIManager::doorClose)
    .Field("doorOpen", &Vant_UIManager::doorOpen)
    .Field("powerBtnImg", &Vant_UIManager::powerBtnImg)
    .Field("powerOff", &Vant_UIManager::powerOff)
    .Field("powerOn", &Vant_UIManager::powerOn)
    .Field("dashboardAnim", &Vant_UIManager::dashboardAnim)
    .Field("hudGroup", &Vant_UIManager::hudGroup)
    .Field("highGraphicToggle", &Vant_UIManager::highGraphicToggle)
    .Field("steerToggle", &Vant_UIManager::steerToggle)
    .Field("positionToggle", &Vant_UIManager::positionToggle)
    .Field("directionControl", &Vant_UIManager::directionControl)
    .Field("gasControl", &Vant_UIManager::gasControl)
    .Field("brakeControl", &Vant_UIManager::brakeControl)
    .Field("resultGO", &Vant_UIManager::resultGO)
    .Field("resultIklan", &Vant_UIManager::resultIklan)
    .Field("distanceResult", &Vant_UIManager::distanceResult)
    .Field("distanceBonusResult", &Vant_UIManager::distanceBonusResult)
    .Field("passengerResult", &Vant_UIManager::passengerResult)
    .Field("passengerBonusResult", &Vant_UIManager::passengerBonusResult)
    .Field("hoonkaResult", &Vant_UIManager::hoonkaResult)
    .Field("hoonkaBonusResult", &Vant_UIManager::hoonkaBonusResult)
    .Field("totalLabel", &Vant_UIManager::totalLabel)
    .Field("tilangGO", &Vant_UIManager::tilangGO)
    .Field("tilangAds", &Vant_UIManager::tilangAds)
    .Field("tilangLabel", &Vant_UIManager::tilangLabel)
    .Field("tollPaymentGo", &Vant_UIManager::tollPaymentGo)
    .Field("tollAds", &Vant_UIManager::tollAds)
    .Field("tollLabel", &Vant_UIManager::tollLabel)
    .Field("emptyFuelGo", &Vant_UIManager::emptyFuelGo)
    .Field("emptyFuelPriceLabel", &Vant_UIManager::emptyFuelPriceLabel)
    .Field("aiRemovalAd", &Vant_UIManager::aiRemovalAd)
    .Field("aiRemovalText", &Vant_UIManager::aiRemovalText)
    .Field("pauseGO", &Vant_UIManager::pauseGO)
    .Field("settingsGO", &Vant_UIManager::settingsGO)
    .Field("timeToggle", &Vant_UIManager::timeToggle)
    .Field("muteToggle", &Vant_UIManager::muteToggle)
    .Field("spionToggle", &Vant_UIManager::spionToggle)
    .Field("notifToggle", &Vant_UIManager::notifToggle)
    .Operation("SelectSteerMethod", &Vant_UIManager::SelectSteerMethod)
    .Operation("TogglePause", &Vant_UIManager::TogglePause)
    .Operation("ToggleSceneObject", &Vant_UIManager::ToggleSceneObject)
    .Operation("ChangeScebe", &Vant_UIManager::ChangeScebe)
    .Operation("ToggleBusDoor", &Vant_UIManager::ToggleBusDoor)
    .Operation("ToggleWiper", &Vant_UIManager::ToggleWiper)
    .Operation("ToggleTouch", &Vant_UIManager::ToggleTouch)
    .Operation("UpdatePassengerLabel", &Vant_UIManager::UpdatePassengerLabel)
    .Operation("ToggleTree", &Vant_UIManager::ToggleTree)
    .Operation("TogglePowerButton", &Vant_UIManager::TogglePowerButton)
    .Operation("ToggleDashboardUI", &Vant_UIManager::ToggleDashboardUI)
    .Operation("ToggleHUDVisibility", &Vant_UIManager::ToggleHUDVisibility)
    .Operation("SetLowQuality", &Vant_UIManager::SetLowQuality)
    .Operation("SetMediumQuality", &Vant_UIManager::SetMediumQuality)
    .Operation("SetHighQuality", &Vant_UIManager::SetHighQuality)
    .Operation("SetMute", &Vant_UIManager::SetMute)
    .Operation("SetSpion", &Vant_UIManager::SetSpion)
    .Operation("SetNotif", &Vant_UIManager::SetNotif)
    .Operation("ToggleLeftRight", &Vant_UIManager::ToggleLeftRight)
    .Operation("SetDay", &Vant_UIManager::SetDay)
    .Operation("SetEvening", &Vant_UIManager::SetEvening)
    .Operation("SetNight", &Vant_UIManager::SetNight)
    .Operation("ToggleMinimap", &Vant_UIManager::ToggleMinimap)
    .Operation("TogglePauseMenu", &Vant_UIManager::TogglePauseMenu)
    .Operation("ShowSettings", &Vant_UIManager::ShowSettings)
    .Operation("HideSettings", &Vant_UIManager::HideSettings)
    .Operation("LeaveMap", &Vant_UIManager::LeaveMap)
    .Operation("ShowResult", &Vant_UIManager::ShowResult)
    .Operation("CloseResult", &Vant_UIManager::CloseResult)
    .Operation("DoubleResult", &Vant_UIManager::DoubleResult)
    .Operation("double_reward", &Vant_UIManager::double_reward)
    .Operation("ShowTilang", &Vant_UIManager::ShowTilang)
    .Operation("BayarTilang", &Vant_UIManager::BayarTilang)
    .Operation("traffic_reward", &Vant_UIManager::traffic_reward)
    .Operation("HideTilang", &Vant_UIManager::HideTilang)
    .Operation("petrolReward", &Vant_UIManager::petrolReward)
    .Operation("ShowEmptyFuel", &Vant_UIManager::ShowEmptyFuel)
    .Operation("BuyEmptyFuel", &Vant_UIManager::BuyEmptyFuel)
    .Operation("fuel_reward", &Vant_UIManager::fuel_reward)
    .Operation("HideEmptyFuel", &Vant_UIManager::HideEmptyFuel)
    .Operation("ShowTollPayment", &Vant_UIManager::ShowTollPayment)
    .Operation("BayarToll", &Vant_UIManager::BayarToll)
    .Operation("Toll_Reward", &Vant_UIManager::Toll_Reward)
    .Operation("HideTollPayment", &Vant_UIManager::HideTollPayment)
    .Operation("reward_toll", &Vant_UIManager::reward_toll)
    .Operation("ShowAIRemoval", &Vant_UIManager::ShowAIRemoval)
    .Operation("HideAIRemoval", &Vant_UIManager::HideAIRemoval)
    .Operation("RequestAIRemoval", &Vant_UIManager::RequestAIRemoval)
    .Operation("DismissAIRemoval", &Vant_UIManager::DismissAIRemoval);

namespace {

// One anchor point (both anchors) and an anchored position per control and side.
struct ControlPlace {
    glm::vec2 anchor;
    glm::vec2 position;
};
// Index 0 is the plain layout and 1 the reversed one. Gas keeps to the right of the brake in both:
// 343 against 123 from the left edge, -123 against -343 from the right edge. The steering control
// always takes the opposite side.
constexpr ControlPlace kGas[2] = {{{0, 0}, {343, 186.4f}}, {{1, 0}, {-123, 186.4f}}};
constexpr ControlPlace kBrake[2] = {{{0, 0}, {123, 158.1f}}, {{1, 0}, {-343, 158.1f}}};
constexpr ControlPlace kSteer[2] = {{{1, 0}, {-220, 227}}, {{0, 0}, {220, 227}}};

void Place(const Ref<RectTransform>& control, const ControlPlace& place) {
    if (RectTransform* r = control.Get()) {
        r->SetAnchor(place.anchor);
        r->anchoredPosition = place.position;
    }
}

// A reference that is not set counts as closed, so the guarded dialog methods do nothing in a
// scene without that dialog.
bool IsShown(const Ref<GameObject>& go) {
    GameObject* g = go.Get();
    return g && g->activeSelf();
}

// A stored choice outside the toggles' range falls back to the nearest one.
int ClampedChoice(int stored, int count) { return std::clamp(stored, 0, std::max(0, count - 1)); }

void TraceHudEvent(const char* event) {
    if (GameTrace::Enabled()) GameTrace::Write("hud-event", {{"event", event}});
}
template <typename T>
void TraceHudEvent(const char* event, T value) {
    if (GameTrace::Enabled()) GameTrace::Write("hud-event", {{"event", event}, {"value", value}});
}

// `how` tells what settled the dialog; without it the line has no "settled" entry, as when a
// dialog is merely shown.
void TraceDialog(const char* dialog, const char* action, const char* how = nullptr) {
    if (!GameTrace::Enabled()) return;
    nlohmann::json line = {{"dialog", dialog}, {"action", action}};
    if (how) line["settled"] = how;
    GameTrace::Write("dialog", line);
}

AdOrchestration& Ads() { return AdOrchestration::Current(); }

}  // namespace

void Vant_UIManager::Awake() { Instance = Ref<Vant_UIManager>(this); }

void Vant_UIManager::OnEnable() {
    // A stored method from another version or a damaged store must not index past the toggles.
    int steer = ClampedChoice(Vant_EasySaveManager::SteerInput(), 3);
    TurnOn(steerToggle, steer);
    // This also writes the clamped value back, so a stored 7 becomes 2 in the store as well.
    SelectSteerMethod(steer);
    // Each Add from here to OnTopView has its Remove in OnDisable; a new subscription needs both,
    // or the event would keep calling a HUD that is disabled.
    Vant_GameManager::OnTripEnd.Add(this, &Vant_UIManager::OnTripEnded);
    Vant_GameManager::OnTilangStart.Add(this, &Vant_UIManager::ShowTilang);
    Vant_GameManager::OnEmptyFuelStart.Add(this, &Vant_UIManager::ShowEmptyFuel);
    Vant_GameManager::OnTrafficStuck.Add(this, &Vant_UIManager::ShowAIRemoval);
    Vant_GameManager::OnTrafficEnd.Add(this, &Vant_UIManager::HideAIRemoval);
    Vant_GameManager::OnTollPaymentStart.Add(this, &Vant_UIManager::ShowTollPayment);
    Vant_IntereriorChair::OnSeatTaken.Add(this, &Vant_UIManager::UpdatePassengerLabel);
    // The cabin and the top view share one handler, as both want the dashboard shown.
    DrivingCamera::OnCabinView.Add(this, &Vant_UIManager::ShowDashboard);
    DrivingCamera::OnTopView.Add(this, &Vant_UIManager::ShowDashboard);
    // A gear change missed while the HUD was away (a scene load) cannot outlive its return.
    SyncGearIcon();
}

void Vant_UIManager::Start() {
    AdOrchestration& ads = Ads();
    if (ads.AppOpenAllowed()) {
        if (ads.AppOpenAdLoaded())
            ads.ShowAppOpenAd();
        else
            Log::Error("Open ads not loaded First Scene");
    }
    TurnOn(highGraphicToggle, ClampedChoice(Vant_EasySaveManager::Quality(), 3));
    // Applied straight to the audio manager: going through SetMute would store the value again,
    // raise OnMute and play the button sound at every start.
    AudioManager::SetMute(Vant_EasySaveManager::Mute());
    bool reverse = Vant_EasySaveManager::ReverseControl();
    ToggleLeftRight(reverse);
    // The toggles run the other way round from the layout tables: toggle 0 stands for the reversed
    // layout, toggle 1 for the plain one.
    TurnOn(positionToggle, reverse ? 0 : 1);
    // The remaining settings toggles show what is stored, without storing it again.
    if (Toggle* t = muteToggle.Get()) t->SetIsOnWithoutNotify(Vant_EasySaveManager::Mute());
    if (Toggle* t = spionToggle.Get()) t->SetIsOnWithoutNotify(Vant_EasySaveManager::Spion());
    if (Toggle* t = notifToggle.Get()) t->SetIsOnWithoutNotify(Vant_EasySaveManager::Notification());
    // Repeated because the vehicle may be there now though it was missing in OnEnable; WatchGear
    // drops its earlier listener first, so calling it twice is harmless.
    SyncGearIcon();
}

void Vant_UIManager::OnDisable() {
    Vant_GameManager::OnTripEnd.Remove(this, &Vant_UIManager::OnTripEnded);
    Vant_GameManager::OnTilangStart.Remove(this, &Vant_UIManager::ShowTilang);
    Vant_GameManager::OnEmptyFuelStart.Remove(this, &Vant_UIManager::ShowEmptyFuel);
    Vant_GameManager::OnTrafficStuck.Remove(this, &Vant_UIManager::ShowAIRemoval);
    Vant_GameManager::OnTrafficEnd.Remove(this, &Vant_UIManager::HideAIRemoval);
    Vant_GameManager::OnTollPaymentStart.Remove(this, &Vant_UIManager::ShowTollPayment);
    Vant_IntereriorChair::OnSeatTaken.Remove(this, &Vant_UIManager::UpdatePassengerLabel);
    DrivingCamera::OnCabinView.Remove(this, &Vant_UIManager::ShowDashboard);
    DrivingCamera::OnTopView.Remove(this, &Vant_UIManager::ShowDashboard);
    // Takes the listener off the vehicle remembered in gearVehicle_, which need not be the current
    // one.
    WatchGear(false);
}

// ---- Driving controls and settings --------------------------------------------------------------

void Vant_UIManager::SelectSteerMethod(int index) {
    // The two modes exclude each other: 1 turns on the wheel, 2 turns on tilt, and 0 turns both
    // off.
    if (VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        v->SetSteeringWheelControl(index == 1);
        v->SetTiltControl(index == 2);
    }
    // Stored even without a vehicle, so a choice made before the bus exists is not lost.
    Vant_EasySaveManager::SetSteerInput(index);
}

void Vant_UIManager::TogglePause(bool b) {
    // The clock slows to a hundredth rather than stopping: one real second still advances game
    // time by 0.01 s.
    Time::SetTimeScale(b ? 0.01f : 1.0f);
    if (b)
        Ads().ShowBigBanner();
    else
        Ads().HideBigBanner();
}

void Vant_UIManager::TogglePauseMenu() {
    GameObject* panel = pauseGO.Get();
    if (!panel) return;
    // The panel itself holds the pause state, so this one method both opens and closes the menu.
    bool pause = !panel->activeSelf();
    // Settings close along with the menu; otherwise they would stay over the running game and
    // still be open at the next pause.
    if (!pause) SetActive(settingsGO, false);
    panel->SetActive(pause);
    TogglePause(pause);
    TraceDialog("Pause", pause ? "shown" : "closed", pause ? nullptr : "resumed");
}

void Vant_UIManager::ShowSettings() {
    SetActive(settingsGO, true);
    TraceDialog("Settings", "shown");
}

void Vant_UIManager::HideSettings() {
    // The guard keeps a "closed" line out of the trace when the settings were not open.
    if (!IsShown(settingsGO)) return;
    SetActive(settingsGO, false);
    TraceDialog("Settings", "closed", "back");
}

void Vant_UIManager::LeaveMap() {
    TraceDialog("Pause", "closed", "left the map");
    // The lobby gets its own scene for the map's; with a paused clock its timers would crawl.
    ChangeScebe(1);
}

void Vant_UIManager::ToggleSceneObject(GameObject* go) {
    if (go) go->SetActive(!go->activeSelf());
}

void Vant_UIManager::ChangeScebe(int i) {
    // Leaving a paused map must not carry the pause into the next scene.
    Time::SetTimeScale(1.0f);
    // Leaving this way does not pass through TogglePause(false), so the banner shown for the pause
    // has to be taken down here.
    Ads().HideBigBanner();
    SceneManager::LoadScene(i);
}

void Vant_UIManager::ToggleBusDoor() { Vant_BusElementAssistant::ToggleDoor(); }

void Vant_UIManager::ToggleWiper() { Vant_BusElementAssistant::ToggleWiper(); }

void Vant_UIManager::ToggleTouch(bool b) {
    // Set before the bus and camera are looked up, so IsTouch is right even when either is
    // missing. On release only this flag changes; the camera's touchIndex stays as it was.
    isTouchEmptyArea = b;
    if (!b) return;
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get())
        if (DrivingCamera* camera = bus->cam.Get()) camera->touchIndex = WidgetInput::PointerCount();
}

bool Vant_UIManager::IsTouch() {
    Vant_UIManager* ui = Instance.Get();
    return ui && ui->isTouchEmptyArea;
}

void Vant_UIManager::UpdatePassengerLabel() {
    std::string count = std::to_string(Vant_BusElementAssistant::TotalPassenger());
    SetText(passengerLabel, count);
    SetText(passengerLabel2, count);
}

// This is a switch, not a setter: each call flips the icon, and the sign of its y scale is the
// only record of the gear shown, negative for reverse. Callers must know that a flip is due.
void Vant_UIManager::ReverseGearIcon() {
    Vant_UIManager* ui = Instance.Get();
    RectTransform* icon = ui ? ui->gear.Get() : nullptr;
    if (!icon) return;
    glm::vec3 scale = icon->transform().localScale();
    icon->transform().SetLocalScale({scale.x, -scale.y, scale.z});
    Text* letter = ui->gearText.Get();
    if (!letter) return;
    // The letter undoes the icon's flip, so that it reads upright: a plain R, never a mirrored one.
    glm::vec3 letterScale = letter->transform().localScale();
    // `scale` still holds the value from before the flip. If it was 1 the icon is now -1 and the
    // letter gets -1 too; the two cancel out and the letter stands upright.
    letterScale.y = std::abs(letterScale.y) * (scale.y < 0 ? 1.0f : -1.0f);
    letter->transform().SetLocalScale(letterScale);
    letter->transform().SetRotation(Mathf::Euler(0, 0, 0));
    // A negative old scale means that reverse was showing, so the icon has just turned to forward.
    if (scale.y < 0) {
        letter->text = "D";
        letter->color = Color(0, 1, 0, 1);
    } else {
        letter->text = "R";
        letter->color = Color(1, 0, 0, 1);
    }
}

// Brings the icon in line with the vehicle after a change nobody heard. Listening starts before
// the comparison, and without an icon or a vehicle nothing is flipped.
void Vant_UIManager::SyncGearIcon() {
    WatchGear(true);
    RectTransform* icon = gear.Get();
    VehicleController* v = Vant_BusElementAssistant::Vehicle();
    if (!icon || !v) return;
    bool showsReverse = icon->transform().localScale().y < 0;
    // Only a negative direction counts as reverse; zero is shown like forward.
    bool inReverse = v->direction() < 0;
    if (showsReverse != inReverse) ReverseGearIcon();
}

void Vant_UIManager::WatchGear(bool on) {
    // The old listener goes first, so repeated calls leave just one. With two, a single gear
    // change would flip the icon twice and leave it as it was.
    if (VehicleController* old = gearVehicle_.Get())
        old->OnDirectionChanged.Remove(this, &Vant_UIManager::GearChanged);
    gearVehicle_.Reset();
    if (!on) return;
    if (VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        // The vehicle reports a change of direction once, only when it changes.
        v->OnDirectionChanged.Add(this, &Vant_UIManager::GearChanged);
        gearVehicle_ = Ref<VehicleController>(v);
    }
}

// The new direction is not read: one change means one flip, which is right only while the icon
// matched beforehand, and SyncGearIcon sees to that.
void Vant_UIManager::GearChanged(int) { ReverseGearIcon(); }

void Vant_UIManager::ToggleTree() {
    TraceHudEvent("OnTreeToggle");
    OnTreeToggle.Raise();
}

// Only picks the picture; it neither starts nor stops the engine. Without a vehicle the button
// shows "off".
void Vant_UIManager::TogglePowerButton() {
    Image* img = powerBtnImg.Get();
    if (!img) return;
    VehicleController* v = Vant_BusElementAssistant::Vehicle();
    img->sprite = v && v->engineRunning() ? powerOn : powerOff;
}

void Vant_UIManager::ToggleDashboardUI() {
    Animator* anim = dashboardAnim.Get();
    if (!anim) return;
    // The animator's multiplier doubles as the open or closed state. Comparing a float exactly
    // works because this method writes only 1 and -1; a different starting value takes the second
    // branch.
    if (anim->GetFloat("FloatMultiplier") == -1) {
        anim->SetFloat("FloatMultiplier", 1);
        anim->Play("DashboardUI", 0, 0.25f);
        SetActive(supirIndicatorGO, true);
    } else {
        anim->SetFloat("FloatMultiplier", -1);
        anim->Play("DashboardUI", 0, 0.5f);
        SetActive(supirIndicatorGO, false);
    }
}

void Vant_UIManager::ShowDashboard() {
    SetActive(dashboardGO, true);
    SetActive(supirIndicatorGO, false);
}

void Vant_UIManager::ToggleHUDVisibility() {
    // Also keeps the modulo below from dividing by zero. With three levels the index runs 0, 1, 2
    // and back to 0, and it advances even when there is no group to fade.
    if (hudVisibility.empty()) return;
    visibilityIndex = (visibilityIndex + 1) % static_cast<int>(hudVisibility.size());
    if (CanvasGroup* group = hudGroup.Get())
        group->alpha = hudVisibility[static_cast<size_t>(visibilityIndex)];
}

void Vant_UIManager::SetQuality(int quality) {
    // Stored before the event is raised, so a listener that reads the store finds the new level.
    Vant_EasySaveManager::SetQuality(quality);
    TraceHudEvent("OnQualitySet", quality);
    OnQualitySet.Raise(quality);
}

void Vant_UIManager::SetLowQuality(bool b) {
    // A toggle that is being switched off reports false; ignoring it means only the one switched
    // on sets the level.
    if (b) SetQuality(0);
}

void Vant_UIManager::SetMediumQuality(bool b) {
    if (b) SetQuality(1);
}

void Vant_UIManager::SetHighQuality(bool b) {
    if (b) SetQuality(2);
}

// The argument of these three is not used: a call with false sets the hour just the same.
void Vant_UIManager::SetDay(bool) { SetSkyHour(DAY_HOUR); }
void Vant_UIManager::SetEvening(bool) { SetSkyHour(EVENING_HOUR); }
void Vant_UIManager::SetNight(bool) { SetSkyHour(NIGHT_HOUR); }

float Vant_UIManager::SkyHour() { return skyHour; }

void Vant_UIManager::SetSkyHour(float hour) {
    // Kept apart from the sky and the cycle, so SkyHour has the chosen hour even in a scene with
    // neither.
    skyHour = hour;
    // The sky turns the sun and paints itself for the hour; a day-night cycle in the scene runs on
    // from it. Lamps that have started keep their state.
    if (trayek::Sky* sky = trayek::Sky::Instance.Get()) sky->hour = hour;
    if (Vant_DayNightController* cycle = Vant_DayNightController::Instance.Get()) cycle->currentTime = hour;
}

void Vant_UIManager::ToggleMinimap() {
    Vant_MinimapCamera::SetShown(!Vant_MinimapCamera::Shown());
    AudioManager::Play("Button_OK");
}

void Vant_UIManager::SetMute(bool b) {
    Vant_EasySaveManager::SetMute(b);
    // Must come before the button sound below, so that the sound is played under the new setting.
    AudioManager::SetMute(Vant_EasySaveManager::Mute());
    TraceHudEvent("OnMute", b);
    OnMute.Raise(b);
    AudioManager::Play("Button_OK");
}

void Vant_UIManager::SetSpion(bool b) { Vant_EasySaveManager::SetSpion(b); }

void Vant_UIManager::SetNotif(bool b) { Vant_EasySaveManager::SetNotification(b); }

// Start calls this too, to restore the stored layout, so OnReverse is raised once at start as well
// as on a player's change.
void Vant_UIManager::ToggleLeftRight(bool isReverse) {
    const size_t side = isReverse ? 1 : 0;
    Place(gasControl, kGas[side]);
    Place(brakeControl, kBrake[side]);
    Place(directionControl, kSteer[side]);
    Vant_EasySaveManager::SetReverseControl(isReverse);
    TraceHudEvent("OnReverse", isReverse);
    OnReverse.Raise(isReverse);
}

// ---- Trip result --------------------------------------------------------------------------------

void Vant_UIManager::ShowResult() {
    Ads().ShowBigBanner();
    // The state of the previous trip has to be cleared. If resultPaid stayed true CloseResult
    // would return at once, and if doubled stayed true the ad could not be used again.
    if (Button* b = resultIklan.Get()) b->interactable = true;
    doubled = false;
    resultPaid = false;
    const Vant_TripTotal trip = Vant_BusElementAssistant::TripTotal();
    SetText(distanceResult, NumberFormat::Format(trip.distance, "N2"));
    SetText(distanceBonusResult, NumberFormat::Format(trip.distanceBonus, "N0"));
    SetText(passengerResult, std::to_string(trip.passengers));
    SetText(passengerBonusResult, NumberFormat::Format(trip.passengerBonus, "N0"));
    SetText(hoonkaResult, std::to_string(trip.hoonkaCount));
    SetText(hoonkaBonusResult, std::to_string(trip.hoonkaBonus));
    // The one sum that CloseResult pays out and ResultReward doubles; it is fixed here, so later
    // changes to the bus's counters do not alter what the player sees.
    total = trip.total;
    // The games service counts the whole kilometres reported and the passengers carried.
    const int wholeDistance = static_cast<int>(std::clamp<double>(std::floor(trip.distance), 0, INT_MAX));
    for (std::string_view id :
         {Vant_GPGSIds::achievement_beginner_bus_driver, Vant_GPGSIds::achievement_serious_bus_driver,
          Vant_GPGSIds::achievement_experienced_bus_driver})
        GooglePlayGameServices::IncrementAchievement(id, wholeDistance);
    for (std::string_view id :
         {Vant_GPGSIds::achievement_newbie_driver, Vant_GPGSIds::achievement_senior_driver,
          Vant_GPGSIds::achievement_elite_driver})
        GooglePlayGameServices::IncrementAchievement(id, trip.passengers);
    SetText(totalLabel, NumberFormat::Format(total, "N0"));
    // The labels are set to zero directly, not through UpdatePassengerLabel, which would show the
    // bus's current count.
    SetText(passengerLabel, "0");
    SetText(passengerLabel2, "0");
    // Shown after the total is in place, because from here on ResultOpen lets a reward through.
    if (GameObject* go = resultGO.Get()) go->SetActive(true);
    if (GameTrace::Enabled())
        GameTrace::Write("dialog", {{"dialog", "Result"}, {"action", "shown"}, {"total", total}});
}

void Vant_UIManager::CloseResult() {
    // A second close (a double click, a click and a key) finds the total paid and does nothing.
    if (resultPaid) return;
    // Set before the payment and the event, so a listener of OnContinue that calls back into this
    // method cannot pay the trip twice.
    resultPaid = true;
    Ads().HideBigBanner();
    Vant_MoneyManager::PayTrip(total);
    TraceHudEvent("OnContinue");
    OnContinue.Raise();
    if (GameObject* go = resultGO.Get()) go->SetActive(false);
    if (GameTrace::Enabled())
        GameTrace::Write("dialog", {{"dialog", "Result"},
                                    {"action", "closed"},
                                    {"settled", doubled ? "doubled" : "closed"},
                                    {"credited", total}});
    // Comes last: the trip is paid and the dialog hidden before the next trip begins.
    Vant_GameManager::StartTrip();
}

void Vant_UIManager::DoubleResult() {
    // Only the ad is asked for here. The sum does not change until ResultReward runs, and the
    // dialog stays open until then.
    if (!ResultOpen() || doubled) return;
    Ads().HideBigBanner();
    Ads().ShowRewardAd(AdOrchestration::ResultReward);
}

// Works like DoubleResult but asks for the ad under a different reward kind.
void Vant_UIManager::double_reward() {
    if (!ResultOpen() || doubled) return;
    Ads().HideBigBanner();
    Ads().ShowRewardAd(AdOrchestration::RewardDouble);
}

bool Vant_UIManager::ResultReward() {
    // The trip's earnings double once, and only while their dialog is open and unpaid.
    if (!ResultOpen() || resultPaid || doubled) return false;
    doubled = true;
    if (Button* b = resultIklan.Get()) b->interactable = false;
    // Doubled in 64 bits and then capped: 1,500,000,000 would become 3,000,000,000, too much for
    // an int, so 2,147,483,647 is kept.
    total = static_cast<int>(std::min<int64_t>(int64_t(total) * 2, INT_MAX));
    Vant_EasySaveManager::SetPendingTrip(total);  // a kill now still pays the doubled sum, once
    SetText(totalLabel, NumberFormat::Format(total, "N0"));
    TraceDialog("Result", "rewarded", "doubled");
    return true;
}

// Shares ResultReward's guard, so the two reward kinds together still double a trip only once.
bool Vant_UIManager::RewardDouble() { return ResultReward(); }

bool Vant_UIManager::ResultOpen() const { return IsShown(resultGO); }

// ---- Fine ---------------------------------------------------------------------------------------

void Vant_UIManager::ShowCharge(const Ref<GameObject>& adsPanel, const Ref<Text>& label,
                                const Ref<GameObject>& dialog, const char* name, int amount) {
    // Used by the fine and the toll. The amount goes into the label before the dialog appears, so
    // an old figure is never on view.
    Ads().ShowBigBanner();
    SetActive(adsPanel, true);
    SetText(label, NumberFormat::Format(amount, "N0"));
    SetActive(dialog, true);
    if (GameTrace::Enabled())
        GameTrace::Write("dialog", {{"dialog", name}, {"action", "shown"}, {"amount", amount}});
}

void Vant_UIManager::ShowTilang() {
    ShowCharge(tilangAds, tilangLabel, tilangGO, "Tilang",
               PlayerPrefs::GetInt(DENDA_TILANG, DEFAULT_DENDA_TILANG));
}

void Vant_UIManager::BayarTilang() {
    if (!TilangOpen()) return;
    // If the money cannot be taken the dialog stays open and the fine stands. The amount is read
    // again with the same key and default as in ShowTilang, so it matches the label as long as the
    // stored value is unchanged.
    if (!Vant_MoneyManager::UseMoney(PlayerPrefs::GetInt(DENDA_TILANG, DEFAULT_DENDA_TILANG))) return;
    CloseTilang("paid");
}

void Vant_UIManager::traffic_reward() {
    if (!TilangOpen()) return;
    // The banner goes before the full ad is asked for. The fine stays open meanwhile, which
    // RewardTraffic relies on to accept the grant.
    Ads().HideBigBanner();
    Ads().ShowRewardAd(AdOrchestration::RewardTraffic);
}

void Vant_UIManager::HideTilang() {
    if (!TilangOpen()) return;
    CloseTilang("closed");
}

// Ends the open fine and has nothing to do with fuel. Unlike CloseTilang it leaves the banner
// alone.
void Vant_UIManager::petrolReward() {
    if (!TilangOpen()) return;
    SetActive(tilangGO, false);
    ReleaseBus();
    TraceDialog("Tilang", "closed", "reward");
    Vant_GameManager::EndTilang();
}

void Vant_UIManager::CloseTilang(const char* how) {
    Ads().HideBigBanner();
    // Hidden before EndTilang, so anything that call sets off already finds the fine closed.
    SetActive(tilangGO, false);
    ReleaseBus();
    TraceDialog("Tilang", "closed", how);
    Vant_GameManager::EndTilang();
}

bool Vant_UIManager::RewardTraffic() {
    // Only an open fine is waived: a late or repeated grant must not end a fine twice.
    if (!TilangOpen()) return false;
    SetActive(tilangGO, false);
    ReleaseBus();
    TraceDialog("Tilang", "closed", "reward");
    Vant_GameManager::EndTilang();
    return true;
}

bool Vant_UIManager::TilangOpen() const { return IsShown(tilangGO); }

// Undoes the hold that ShowEmptyFuel puts on the bus; the ways out of a fine use it too. Does
// nothing without a vehicle.
void Vant_UIManager::ReleaseBus() {
    if (VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        v->SetCanControl(true);
        v->SetGasCut(false);
        // The brake set while the bus was held goes with the hold.
        v->SetBrakeInput(0);
    }
}

// ---- Empty fuel ---------------------------------------------------------------------------------

void Vant_UIManager::ShowEmptyFuel() {
    Ads().ShowBigBanner();
    SetActive(tilangAds, true);
    if (VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        // Full brake, no gas and no player control hold the bus while the dialog is open.
        // ReleaseBus must take back all three, or the bus could not drive on.
        v->SetBrakeInput(1);
        v->SetGasCut(true);
        v->SetCanControl(false);
    }
    // The same 0.15 share is added in HideFuelDialog; change both together, or the price no longer
    // fits the fuel delivered.
    float litres = Vant_BusElementAssistant::GetCapacityByPercentage(0.15f);
    // The price is forced into int range before the cast, since converting a larger double would
    // be undefined. A price of 10,001 then gives 60,006 / 5 = 12,001; the product is taken in 64
    // bits because 6p may not fit an int.
    int p = static_cast<int>(std::clamp<double>(Vant_SPBUManager::GetPrice(litres), INT_MIN, INT_MAX));
    // 20 % above the station's price, in whole money: floor(6p / 5).
    emptyFuelPrice = static_cast<int>(std::clamp<int64_t>(int64_t(p) * 6 / 5, INT_MIN, INT_MAX));
    SetText(emptyFuelPriceLabel, NumberFormat::Format(emptyFuelPrice, "N0"));
    SetActive(emptyFuelGo, true);
    if (GameTrace::Enabled())
        GameTrace::Write("dialog",
                         {{"dialog", "EmptyFuel"}, {"action", "shown"}, {"amount", emptyFuelPrice}});
}

void Vant_UIManager::BuyEmptyFuel() {
    if (!EmptyFuelOpen()) return;
    // Charges the figure worked out when the dialog opened, so the player pays what the label
    // says. With too little money the dialog stays open.
    if (!Vant_MoneyManager::UseMoney(emptyFuelPrice)) return;
    Ads().HideBigBanner();
    HideFuelDialog("paid");
}

void Vant_UIManager::fuel_reward() {
    if (!EmptyFuelOpen()) return;
    Ads().HideBigBanner();
    Ads().ShowRewardAd(AdOrchestration::RewardFuel);
}

void Vant_UIManager::HideEmptyFuel() {
    if (!EmptyFuelOpen()) return;
    Ads().HideBigBanner();
    HideFuelDialog("closed");
}

bool Vant_UIManager::RewardFuel() {
    // fuel_reward has already hidden the banner, so this path only needs to close the dialog.
    if (!EmptyFuelOpen()) return false;
    HideFuelDialog("reward");
    return true;
}

// Paying, closing and the ad reward all end here, so each adds the fuel. It goes in before
// EndEmptyFuel, so the tank is no longer empty when the game manager carries on.
void Vant_UIManager::HideFuelDialog(const char* how) {
    // Added to whatever the tank holds, even the small deficit of its last step; no clamp.
    Vant_BusElementAssistant::SetFuel(Vant_BusElementAssistant::Fuel() +
                                      Vant_BusElementAssistant::GetCapacityByPercentage(0.15f));
    SetActive(emptyFuelGo, false);
    TraceDialog("EmptyFuel", "closed", how);
    Vant_GameManager::EndEmptyFuel();
    ReleaseBus();
}

bool Vant_UIManager::EmptyFuelOpen() const { return IsShown(emptyFuelGo); }

// ---- Toll ---------------------------------------------------------------------------------------

void Vant_UIManager::ShowTollPayment() {
    ShowCharge(tollAds, tollLabel, tollPaymentGo, "Toll Payment",
               PlayerPrefs::GetInt(BIAYA_TOLL, DEFAULT_BIAYA_TOLL));
}

void Vant_UIManager::BayarToll() {
    if (!TollOpen()) return;
    // As with the fine, a failed payment leaves the dialog open and the toll unsettled.
    if (!Vant_MoneyManager::UseMoney(PlayerPrefs::GetInt(BIAYA_TOLL, DEFAULT_BIAYA_TOLL))) return;
    CloseToll("paid");
}

void Vant_UIManager::Toll_Reward() {
    if (!TollOpen()) return;
    // The dialog is left open for RewardToll, which refuses a grant once it is closed.
    Ads().HideBigBanner();
    Ads().ShowRewardAd(AdOrchestration::RewardToll);
}

void Vant_UIManager::HideTollPayment() {
    if (!TollOpen()) return;
    CloseToll("closed");
}

void Vant_UIManager::CloseToll(const char* how) {
    Ads().HideBigBanner();
    TraceDialog("Toll Payment", "closed", how);
    // Called however the dialog was closed, not just after a payment. The panel is hidden
    // afterwards, so TollOpen is still true while this runs.
    Vant_GameManager::PaidTollPayment();
    SetActive(tollPaymentGo, false);
}

bool Vant_UIManager::RewardToll() {
    if (!TollOpen()) return false;
    TraceDialog("Toll Payment", "closed", "reward");
    Vant_GameManager::PaidTollPayment();
    SetActive(tollPaymentGo, false);
    return true;
}

// Lets the reward be run as a registered operation; whether it was accepted is dropped.
void Vant_UIManager::reward_toll() { RewardToll(); }

bool Vant_UIManager::TollOpen() const { return IsShown(tollPaymentGo); }

// ---- Traffic removal ----------------------------------------------------------------------------

std::string_view Vant_UIManager::TrafficRewardKind(std::string_view text) {
    // The offer zones show their text in the player's language; the ad carries the fixed kind of
    // the zone showing it, or else the kind the text names.
    const std::string kind = Vant_AdOffer::RewardKindOf(std::string(text));
    // Returns the constant and not `kind`: the result is a view, and `kind` is destroyed when the
    // function ends.
    if (kind == AdOrchestration::RemoveTheTrain) return AdOrchestration::RemoveTheTrain;
    if (kind == AdOrchestration::RemoveTheQueue) return AdOrchestration::RemoveTheQueue;
    std::string upper(text);
    // The cast matters for text outside plain ASCII, where a negative char passed to toupper is
    // undefined. "Kereta" becomes "KERETA" and so counts as a train.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("TRAIN") != std::string::npos || upper.find("KERETA") != std::string::npos)
        return AdOrchestration::RemoveTheTrain;
    // A text that names neither is treated as a queue.
    return AdOrchestration::RemoveTheQueue;
}

void Vant_UIManager::ShowAIRemoval(std::string text) {
    if (Removed) return;
    // The zone renews its offer while the bus crawls; an offer already shown is not asked again.
    if (AIRemovalOpen()) return;
    // Paired with ResignAIRemoval in HideAIRemoval; dismissing the offer or taking its reward does
    // not call that.
    Vant_AIManager::AssignAIRemoval();
    SetText(aiRemovalText, text);
    SetActive(aiRemovalAd, true);
    if (GameTrace::Enabled())
        GameTrace::Write("dialog", {{"dialog", "AIRemoval"}, {"action", "shown"}, {"text", text}});
    // The ad is asked for as soon as the offer appears; RequestAIRemoval can ask again while the
    // offer is open.
    Ads().ShowRewardAd(TrafficRewardKind(text));
}

void Vant_UIManager::HideAIRemoval(std::string text) {
    (void)text;
    // Leaving the traffic clears the block set by a granted queue removal, so the next jam can
    // make an offer again.
    Removed = false;
    Log::Info("Removed: {}", Removed);
    Vant_AIManager::ResignAIRemoval();
    // A reward or a dismissal has already hidden the panel and written its own line, so "left" is
    // traced only for an offer still open.
    if (AIRemovalOpen()) TraceDialog("AIRemoval", "closed", "left");
    SetActive(aiRemovalAd, false);
}

void Vant_UIManager::RequestAIRemoval() {
    if (!AIRemovalOpen() || Removed) return;
    const Text* label = aiRemovalText.Get();
    // The kind is worked out again from the label, where ShowAIRemoval put the offer's text, so
    // both requests ask for the same reward.
    Ads().ShowRewardAd(TrafficRewardKind(label ? label->text : std::string()));
}

void Vant_UIManager::DismissAIRemoval() {
    if (!AIRemovalOpen()) return;
    // Removed stays false here, so the next OnTrafficStuck can bring the offer back.
    SetActive(aiRemovalAd, false);
    TraceDialog("AIRemoval", "closed", "dismissed");
}

bool Vant_UIManager::RemoveQueueReward() {
    if (!AIRemovalOpen()) return false;
    // Stops the same jam from raising another offer after its queue has been cleared.
    Removed = true;
    SetActive(aiRemovalAd, false);
    TraceDialog("AIRemoval", "closed", "reward");
    // The grant counts as used even when there is no AI manager to act on it.
    if (Vant_AIManager* ai = Vant_AIManager::_Instance.Get()) ai->remove_queue_reward();
    return true;
}

// Unlike the queue reward it leaves Removed false, so another offer can follow in the same
// traffic.
bool Vant_UIManager::RemoveTrainReward() {
    if (!AIRemovalOpen()) return false;
    SetActive(aiRemovalAd, false);
    TraceDialog("AIRemoval", "closed", "reward");
    // Finding no waiting train is only logged: the offer is closed by then, and the grant still
    // returns true.
    if (!Vant_TrainGate::SkipLiveTrain())
        Log::Info("Vant_UIManager: no railway crossing is waiting with a train to skip");
    return true;
}

// An accepted reward hides this panel, which is what makes a second grant for the same offer fail.
bool Vant_UIManager::AIRemovalOpen() const { return IsShown(aiRemovalAd); }
