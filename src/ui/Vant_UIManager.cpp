#include "ui/Vant_UIManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/NumberFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using namespace trayek;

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
    .Field("doorBtnImg", &Vant_UIManager::doorBtnImg)
    .Field("doorClose", &Vant_UIManager::doorClose)
    .Field("doorOpen", &Vant_UIManager::doorOpen)
    .Field("resultGO", &Vant_UIManager::resultGO)
    .Field("resultIklan", &Vant_UIManager::resultIklan)
    .Field("distanceResult", &Vant_UIManager::distanceResult)
    .Field("distanceBonusResult", &Vant_UIManager::distanceBonusResult)
    .Field("passengerResult", &Vant_UIManager::passengerResult)
    .Field("passengerBonusResult", &Vant_UIManager::passengerBonusResult)
    .Field("hoonkaResult", &Vant_UIManager::hoonkaResult)
    .Field("hoonkaBonusResult", &Vant_UIManager::hoonkaBonusResult)
    .Field("totalLabel", &Vant_UIManager::totalLabel)
    .Operation("ToggleBusDoor", &Vant_UIManager::ToggleBusDoor)
    .Operation("ToggleWiper", &Vant_UIManager::ToggleWiper)
    .Operation("UpdatePassengerLabel", &Vant_UIManager::UpdatePassengerLabel)
    .Operation("ShowResult", &Vant_UIManager::ShowResult)
    .Operation("CloseResult", &Vant_UIManager::CloseResult)
    .Operation("ShowAIRemoval", &Vant_UIManager::ShowAIRemoval)
    .Operation("HideAIRemoval", &Vant_UIManager::HideAIRemoval);

namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

// Lifetime totals never wrap: they stop at the int range.
int SaturatingSum(int64_t a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(a + b, INT_MIN, INT_MAX));
}

}  // namespace

void Vant_UIManager::Awake() { Instance = Ref<Vant_UIManager>(this); }

void Vant_UIManager::OnEnable() { Vant_GameManager::OnTripEnd.Add(this, &Vant_UIManager::ShowResult); }

void Vant_UIManager::OnDisable() { Vant_GameManager::OnTripEnd.Remove(this, &Vant_UIManager::ShowResult); }

void Vant_UIManager::ToggleBusDoor() { Vant_BusElementAssistant::ToggleDoor(); }

void Vant_UIManager::ToggleWiper() { Vant_BusElementAssistant::ToggleWiper(); }

void Vant_UIManager::UpdatePassengerLabel() {
    std::string count = std::to_string(Vant_BusElementAssistant::TotalPassenger());
    SetText(passengerLabel, count);
    SetText(passengerLabel2, count);
}

void Vant_UIManager::ShowResult() {
    if (Button* b = resultIklan.Get()) b->interactable = true;

    float distance = Vant_BusElementAssistant::TotalDistance();
    int distanceBonus = Vant_BusElementAssistant::DistanceBonus();
    SetText(distanceResult, NumberFormat::Format(distance, "N2"));
    SetText(distanceBonusResult, NumberFormat::Format(distanceBonus, "N0"));
    Vant_EasySaveManager::SetDistance(Vant_EasySaveManager::Distance() + distance);

    int passengers = Vant_BusElementAssistant::TotalPassenger();
    int passengerBonus = Vant_BusElementAssistant::PassengerBonus();
    SetText(passengerResult, std::to_string(passengers));
    SetText(passengerBonusResult, NumberFormat::Format(passengerBonus, "N0"));
    Vant_EasySaveManager::SetPassenger(SaturatingSum(Vant_EasySaveManager::Passenger(), passengers));

    int hoonkaBonus = Vant_BusElementAssistant::HoonkaBonus();
    SetText(hoonkaResult, std::to_string(Vant_BusElementAssistant::HoonkaCount()));
    SetText(hoonkaBonusResult, std::to_string(hoonkaBonus));
    SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, 0);

    total = SaturatingSum(int64_t(passengerBonus) + distanceBonus, hoonkaBonus);
    SetText(totalLabel, NumberFormat::Format(total, "N0"));
    // The lifetime income counts the trip's earnings before any doubling.
    Vant_EasySaveManager::SetIncome(SaturatingSum(Vant_EasySaveManager::Income(), total));

    SetText(passengerLabel, "0");
    SetText(passengerLabel2, "0");
    if (GameObject* go = resultGO.Get()) go->SetActive(true);
}

void Vant_UIManager::CloseResult() {
    Vant_MoneyManager::GetMoney(total);
    OnContinue.Raise();
    if (GameObject* go = resultGO.Get()) go->SetActive(false);
    Vant_GameManager::StartTrip();
}

void Vant_UIManager::ShowAIRemoval(std::string text) { (void)text; }

void Vant_UIManager::HideAIRemoval(std::string text) {
    (void)text;
    Removed = false;
}
