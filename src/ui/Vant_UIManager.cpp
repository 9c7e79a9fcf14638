#include "ui/Vant_UIManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_IntereriorChair.h"
#include "core/Vant_MoneyManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/WidgetInput.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>

using namespace trayek;
using M = Vant_EasySaveManager;

Ref<Vant_UIManager> Vant_UIManager::Instance;
Event<> Vant_UIManager::OnTreeToggle;
Event<int> Vant_UIManager::OnQualitySet;
Event<bool> Vant_UIManager::OnReverse;
Event<bool> Vant_UIManager::OnMute;
Event<> Vant_UIManager::OnContinue;
bool Vant_UIManager::Removed = false;

TRAYEK_STATIC_RESET(Vant_UIManager) {
    Vant_UIManager::Instance.Reset();
    Vant_UIManager::OnTreeToggle.Clear();
    Vant_UIManager::OnQualitySet.Clear();
    Vant_UIManager::OnReverse.Clear();
    Vant_UIManager::OnMute.Clear();
    Vant_UIManager::OnContinue.Clear();
    Vant_UIManager::Removed = false;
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
    .Operation("ShowResult", &Vant_UIManager::ShowResult)
    .Operation("CloseResult", &Vant_UIManager::CloseResult)
    .Operation("ShowAIRemoval", &Vant_UIManager::ShowAIRemoval)
    .Operation("HideAIRemoval", &Vant_UIManager::HideAIRemoval);

namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

// One anchor point (both anchors) and an anchored position per control and side.
struct ControlPlace {
    glm::vec2 anchor;
    glm::vec2 position;
};
constexpr ControlPlace kGas[2] = {{{0, 0}, {343, 186.4f}}, {{1, 0}, {-123, 186.4f}}};
constexpr ControlPlace kBrake[2] = {{{0, 0}, {123, 158.1f}}, {{1, 0}, {-343, 158.1f}}};
constexpr ControlPlace kSteer[2] = {{{1, 0}, {-220, 227}}, {{0, 0}, {220, 227}}};

void Place(const Ref<RectTransform>& control, const ControlPlace& place) {
    if (RectTransform* r = control.Get()) {
        r->SetAnchor(place.anchor);
        r->anchoredPosition = place.position;
    }
}

void TurnOn(const std::vector<Ref<Toggle>>& toggles, int index) {
    if (index < 0 || index >= static_cast<int>(toggles.size())) return;
    if (Toggle* t = toggles[static_cast<size_t>(index)].Get()) t->SetIsOn(true);
}

void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

void Vant_UIManager::Awake() { Instance = Ref<Vant_UIManager>(this); }

void Vant_UIManager::OnEnable() {
    TurnOn(steerToggle, M::SteerInput());
    SelectSteerMethod(M::SteerInput());
    Vant_GameManager::OnTripEnd.Add(this, &Vant_UIManager::ShowResult);
    Vant_IntereriorChair::OnSeatTaken.Add(this, &Vant_UIManager::UpdatePassengerLabel);
    DrivingCamera::OnCabinView.Add(this, &Vant_UIManager::ShowDashboard);
    DrivingCamera::OnTopView.Add(this, &Vant_UIManager::ShowDashboard);
}

void Vant_UIManager::Start() {
    TurnOn(highGraphicToggle, M::Quality());
    AudioManager::SetMute(M::Mute());
    bool reverse = M::ReverseControl();
    ToggleLeftRight(reverse);
    TurnOn(positionToggle, reverse ? 0 : 1);
}

void Vant_UIManager::OnDisable() {
    Vant_GameManager::OnTripEnd.Remove(this, &Vant_UIManager::ShowResult);
    Vant_IntereriorChair::OnSeatTaken.Remove(this, &Vant_UIManager::UpdatePassengerLabel);
    DrivingCamera::OnCabinView.Remove(this, &Vant_UIManager::ShowDashboard);
    DrivingCamera::OnTopView.Remove(this, &Vant_UIManager::ShowDashboard);
}

// ---- Driving controls and settings --------------------------------------------------------------

void Vant_UIManager::SelectSteerMethod(int index) {
    if (VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        v->SetSteeringWheelControl(index == 1);
        v->SetTiltControl(index == 2);
    }
    M::SetSteerInput(index);
}

void Vant_UIManager::TogglePause(bool b) { Time::SetTimeScale(b ? 0.01f : 1.0f); }

void Vant_UIManager::ToggleSceneObject(GameObject* go) {
    if (go) go->SetActive(!go->activeSelf());
}

void Vant_UIManager::ChangeScebe(int i) { SceneManager::LoadScene(i); }

void Vant_UIManager::ToggleBusDoor() { Vant_BusElementAssistant::ToggleDoor(); }

void Vant_UIManager::ToggleWiper() { Vant_BusElementAssistant::ToggleWiper(); }

void Vant_UIManager::ToggleTouch(bool b) {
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

void Vant_UIManager::ReverseGearIcon() {
    Vant_UIManager* ui = Instance.Get();
    RectTransform* icon = ui ? ui->gear.Get() : nullptr;
    if (!icon) return;
    glm::vec3 scale = icon->transform().localScale();
    icon->transform().SetLocalScale({scale.x, -scale.y, scale.z});
    Text* letter = ui->gearText.Get();
    if (!letter) return;
    if (scale.y < 0) {
        letter->text = "D";
        letter->transform().SetRotation(Mathf::Euler(0, 0, 0));
        letter->color = Color(0, 1, 0, 1);
    } else {
        letter->text = "\xE1\xB4\x9A";  // U+1D1A, a turned R
        letter->transform().SetRotation(Mathf::Euler(0, 180, 0));
        letter->color = Color(1, 0, 0, 1);
    }
}

void Vant_UIManager::ToggleTree() { OnTreeToggle.Raise(); }

void Vant_UIManager::TogglePowerButton() {
    Image* img = powerBtnImg.Get();
    if (!img) return;
    VehicleController* v = Vant_BusElementAssistant::Vehicle();
    img->sprite = v && v->engineRunning() ? powerOn : powerOff;
}

void Vant_UIManager::ToggleDashboardUI() {
    Animator* anim = dashboardAnim.Get();
    if (!anim) return;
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
    if (hudVisibility.empty()) return;
    visibilityIndex = (visibilityIndex + 1) % static_cast<int>(hudVisibility.size());
    if (CanvasGroup* group = hudGroup.Get())
        group->alpha = hudVisibility[static_cast<size_t>(visibilityIndex)];
}

void Vant_UIManager::SetQuality(int quality) {
    M::SetQuality(quality);
    OnQualitySet.Raise(quality);
}

void Vant_UIManager::SetLowQuality(bool b) {
    if (b) SetQuality(0);
}

void Vant_UIManager::SetMediumQuality(bool b) {
    if (b) SetQuality(1);
}

void Vant_UIManager::SetHighQuality(bool b) {
    if (b) SetQuality(2);
}

void Vant_UIManager::SetMute(bool b) {
    M::SetMute(b);
    AudioManager::SetMute(M::Mute());
    OnMute.Raise(b);
    AudioManager::Play("Button_OK");
}

void Vant_UIManager::SetSpion(bool b) { M::SetSpion(b); }

void Vant_UIManager::SetNotif(bool b) { M::SetNotification(b); }

void Vant_UIManager::ToggleLeftRight(bool isReverse) {
    const size_t side = isReverse ? 1 : 0;
    Place(gasControl, kGas[side]);
    Place(brakeControl, kBrake[side]);
    Place(directionControl, kSteer[side]);
    M::SetReverseControl(isReverse);
    OnReverse.Raise(isReverse);
}

// ---- Trip result --------------------------------------------------------------------------------

void Vant_UIManager::ShowResult() {
    if (Button* b = resultIklan.Get()) b->interactable = true;
    const Vant_TripTotal trip = Vant_BusElementAssistant::TripTotal();
    SetText(distanceResult, NumberFormat::Format(trip.distance, "N2"));
    SetText(distanceBonusResult, NumberFormat::Format(trip.distanceBonus, "N0"));
    SetText(passengerResult, std::to_string(trip.passengers));
    SetText(passengerBonusResult, NumberFormat::Format(trip.passengerBonus, "N0"));
    SetText(hoonkaResult, std::to_string(trip.hoonkaCount));
    SetText(hoonkaBonusResult, std::to_string(trip.hoonkaBonus));
    total = trip.total;
    SetText(totalLabel, NumberFormat::Format(total, "N0"));
    SetText(passengerLabel, "0");
    SetText(passengerLabel2, "0");
    if (GameObject* go = resultGO.Get()) go->SetActive(true);
}

void Vant_UIManager::CloseResult() {
    Vant_MoneyManager::PayTrip(total);
    OnContinue.Raise();
    if (GameObject* go = resultGO.Get()) go->SetActive(false);
    Vant_GameManager::StartTrip();
}

void Vant_UIManager::ShowAIRemoval(std::string text) { (void)text; }

void Vant_UIManager::HideAIRemoval(std::string text) {
    (void)text;
    Removed = false;
}
