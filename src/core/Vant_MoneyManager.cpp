/*
 * Keeps the balance in memory and writes it to the save store through StoreMoney, where the clamp
 * and the trace also sit. OnEnable loads the balance, pays a pending trip and then ties the money
 * panel to the transaction events. The static operations that change or test the balance work on
 * the instance registered by Awake and log an error when there is none. Payments are checked
 * against the balance in memory, while Money() reads the stored one, so the two can differ after
 * SetMoney.
 */
#include "core/Vant_MoneyManager.h"

#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RefSetters.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_DeviceServices.h"
#include "services/Vant_GPGSIds.h"

#include <algorithm>

using trayek::SaveStore;

trayek::Static<trayek::Ref<Vant_MoneyManager>> Vant_MoneyManager::_Instance;
trayek::Static<bool> Vant_MoneyManager::pendingChecked_;

REGISTER_COMPONENT(Vant_MoneyManager, trayek::Component)
    .Field("moneyLabel", &Vant_MoneyManager::moneyLabel)
    .Field("moneyLabel2", &Vant_MoneyManager::moneyLabel2)
    .Field("moneyGO", &Vant_MoneyManager::moneyGO)
    .Field("notEnoughMoneyGO", &Vant_MoneyManager::notEnoughMoneyGO)
    .Field("notEnoughLabel", &Vant_MoneyManager::notEnoughLabel)
    .Field("IAPButton", &Vant_MoneyManager::IAPButton)
    .Field("storePageAddress", &Vant_MoneyManager::storePageAddress)
    .Field("appIdentifier", &Vant_MoneyManager::appIdentifier)
    .Operation("NotEnoughMoney", &Vant_MoneyManager::NotEnoughMoney)
    .Operation("ShowMoney", &Vant_MoneyManager::ShowMoney)
    .Operation("HideMoney", &Vant_MoneyManager::HideMoney)
    .Operation("UpdateMoney", &Vant_MoneyManager::UpdateMoney)
    .Operation("ShowIAPButton", &Vant_MoneyManager::ShowIAPButton)
    .Operation("BuyMoney", &Vant_MoneyManager::BuyMoney)
    .Operation("Rate_Us", &Vant_MoneyManager::Rate_Us);

namespace {

constexpr int kStartMoney = 10000;
constexpr int kRateReward = 3999;
constexpr int kBigSpenderTotal = 500000;

// Finds the manager for a static operation and puts the operation's name in the error, so the log
// tells which call found none. The result can be null, and callers have to test it.
Vant_MoneyManager* Current(const char* operation) {
    Vant_MoneyManager* m = Vant_MoneyManager::_Instance.Get();
    if (!m) trayek::Log::Error("Vant_MoneyManager.{}: no money manager in the scene", operation);
    return m;
}

}  // namespace

void Vant_MoneyManager::Awake() { _Instance = this; }

void Vant_MoneyManager::OnEnable() {
    if (SaveStore::KeyExists(MONEY_KEY)) {
        // A stored value outside the range is corrected in memory only; the store keeps it until
        // the next StoreMoney.
        money = std::clamp(SaveStore::Load<int>(MONEY_KEY, kStartMoney), 0, MAX_MONEY);
    } else {
        money = kStartMoney;
        SaveStore::Save(MONEY_KEY, kStartMoney);
    }
    // A trip result left open when the last session ended (closed, killed) is paid now, once.
    if (!pendingChecked_) {
        // Static, and set before the payout, so enabling this or another manager later in the run
        // does not look for a pending trip again.
        pendingChecked_ = true;
        PayPendingTrip();
    }
    // Has to follow the pending payout, which changes the balance without touching the labels.
    UpdateMoney();
    Vant_GameManager::OnTransactionStart.Add(this, &Vant_MoneyManager::ShowMoney);
    Vant_GameManager::OnTransactionEnd.Add(this, &Vant_MoneyManager::HideMoney);
}

void Vant_MoneyManager::OnDisable() {
    Vant_GameManager::OnTransactionStart.Remove(this, &Vant_MoneyManager::ShowMoney);
    Vant_GameManager::OnTransactionEnd.Remove(this, &Vant_MoneyManager::HideMoney);
    // The reward's wait stops with the component; "First_Time_Rate" is not set yet, so the next
    // visit of the store page offers it again.
    rateRewardPending_ = false;
}

int Vant_MoneyManager::Money() { return SaveStore::Load<int>(MONEY_KEY, kStartMoney); }

void Vant_MoneyManager::SetMoney(int value) {
    // Skips the clamp, the labels and the trace as well. The next StoreMoney builds on this value
    // and so stores it with its own change.
    if (Vant_MoneyManager* m = Current("Money")) m->money = value;
}

void Vant_MoneyManager::StoreMoney(int64_t value, const char* reason, int amount, const char* by) {
    // Kept for the trace. The amount traced is the one asked for, so the step from before to after
    // is smaller when the clamp cuts in.
    const int before = money;
    // Callers add in 64 bits so that the sum cannot wrap before it is clamped: 999999999 plus a
    // credit of 2000000000 is 2999999999, too large for an int, and ends as MAX_MONEY.
    money = static_cast<int>(std::clamp<int64_t>(value, 0, MAX_MONEY));
    SaveStore::Save(MONEY_KEY, money);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "money",
            {{"reason", reason}, {"amount", amount}, {"before", before}, {"after", money}, {"by", by}});
}

void Vant_MoneyManager::TraceRefused(int price, const char* by) const {
    // Before and after are the same because a refusal changes nothing. A price of 12000 against
    // 10000 reports a shortfall of 2000.
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("money", {{"reason", "refused"},
                                           {"amount", price},
                                           {"before", money},
                                           {"after", money},
                                           {"shortfall", int64_t(price) - money},
                                           {"by", by}});
}

void Vant_MoneyManager::Credit(int value, const char* by) {
    // A negative value is traced as spent with its sign kept, whereas UseMoney reports its
    // payments as positive amounts.
    StoreMoney(int64_t(money) + value, value < 0 ? "spent" : "earned", value, by);
    trayek::AudioManager::Play("Get_Money");
    UpdateMoney();
}

void Vant_MoneyManager::GetMoney(int value) {
    if (Vant_MoneyManager* m = Current("GetMoney")) m->Credit(value, "GetMoney");
}

void Vant_MoneyManager::PayTrip(int total) {
    // The payout and the end of the pending result go together; without a manager the result
    // stays pending for the next start.
    if (Vant_MoneyManager* m = Current("PayTrip")) {
        trayek::StoreTransaction together;
        m->Credit(total, "PayTrip");
        Vant_EasySaveManager::ClearPendingTrip();
    }
}

void Vant_MoneyManager::PayPendingTrip() {
    int pending = 0;
    if (!Vant_EasySaveManager::PendingTrip(pending)) return;
    trayek::Log::Info("Paid {} for the last trip, whose result was not closed", pending);
    // Groups the credit and the clearing as PayTrip does: if only the credit were stored, the next
    // start would pay the same trip again.
    trayek::StoreTransaction together;
    // Uses StoreMoney rather than Credit, so this payout plays no sound and leaves the labels to
    // OnEnable.
    StoreMoney(int64_t(money) + pending, "earned", pending, "PendingTrip");
    Vant_EasySaveManager::ClearPendingTrip();
}

bool Vant_MoneyManager::UseMoney(int value) {
    Vant_MoneyManager* m = Current("UseMoney");
    if (!m) return false;
    // A negative price would pass the balance test below and then raise the balance when
    // subtracted. A price of zero goes through as an ordinary payment.
    if (value < 0) {
        trayek::Log::Error("Vant_MoneyManager.UseMoney: refused the negative price {}", value);
        return false;
    }
    if (m->money < value) {
        // A price of 700000 against a balance of 150000 gives 550000, for which ShowIAPButton
        // offers the pack of 1000000.
        int shortage = value - m->money;
        SetActive(m->notEnoughMoneyGO, true);
        if (trayek::Text* label = m->notEnoughLabel.Get())
            label->text = "you are short of <color=red>" + std::to_string(shortage) + "</color>";
        m->ShowIAPButton(shortage);
        m->TraceRefused(value, "UseMoney");
        return false;
    }
    m->StoreMoney(int64_t(m->money) - value, "spent", value, "UseMoney");
    trayek::AudioManager::Play("Use_Money");
    m->UpdateMoney();

    // Reached only by payments that went through, as both refusals have returned by now. Money
    // taken with a negative GetMoney does not pass here and is not added.
    Vant_EasySaveManager::AddMoneySpent(value);
    // Asked again after every payment past the mark; the service keeps it unlocked once.
    if (Vant_EasySaveManager::MoneySpent() > kBigSpenderTotal)
        GooglePlayGameServices::UnlockAchievement(Vant_GPGSIds::achievement_big_spender);
    return true;
}

// Takes no money, so a purchase still has to call UseMoney. Unlike a refusal there, this one
// writes no shortage text and picks no pack.
bool Vant_MoneyManager::EnoughMoney(int value) {
    Vant_MoneyManager* m = Current("EnoughMoney");
    if (!m) return false;
    if (m->money >= value) return true;
    m->TraceRefused(value, "EnoughMoney");
    m->NotEnoughMoney();
    return false;
}

void Vant_MoneyManager::NotEnoughMoney() { SetActive(notEnoughMoneyGO, true); }

void Vant_MoneyManager::ShowMoney() {
    // Refreshed before the panel appears, so it does not open with an old figure.
    UpdateMoney();
    SetActive(moneyGO, true);
}

void Vant_MoneyManager::HideMoney() { SetActive(moneyGO, false); }

void Vant_MoneyManager::UpdateMoney() {
    std::string shown = trayek::NumberFormat::Format(money, "N0");
    if (trayek::Text* t = moneyLabel.Get()) t->text = shown;
    if (trayek::Text* t = moneyLabel2.Get()) t->text = shown;
}

void Vant_MoneyManager::ShowIAPButton(int shortage) {
    // Only the first pack that exceeds the shortage is offered.
    bool offered = false;
    // Visits every button even after a match, so that one shown for an earlier shortage is hidden
    // again. The first match is the smallest fitting pack only because IAPValue ascends. The test
    // is strict: a shortage of exactly 500000 offers the pack of 1000000, and one of 5000000 or
    // more offers none. Buttons without a pack are hidden too.
    for (size_t i = 0; i < IAPButton.size(); ++i) {
        bool show = !offered && i < IAPValue.size() && IAPValue[i] > shortage;
        offered = offered || show;
        if (trayek::Button* b = IAPButton[i].Get()) b->gameObject().SetActive(show);
    }
}

void Vant_MoneyManager::BuyMoney(int id) {
    // The id indexes IAPValue directly, so it is checked before the lookup.
    if (id < 0 || id >= static_cast<int>(IAPValue.size())) {
        trayek::Log::Error("Vant_MoneyManager.BuyMoney on \"{}\": no purchase pack {} (0..{})",
                           gameObject().name, id, IAPValue.size() - 1);
        return;
    }
    const int pack = IAPValue[static_cast<size_t>(id)];
    StoreMoney(int64_t(money) + pack, "earned", pack, "BuyMoney");
    trayek::AudioManager::Play("Get_Money");
    UpdateMoney();
}

void Vant_MoneyManager::Rate_Us() {
    Vant_DeviceServices::OpenURL(storePageAddress + appIdentifier);
    // The two tests cover different times: the preference blocks the reward once it has been paid,
    // and the flag keeps a second press from starting another wait while the first is running. The
    // page opens in either case.
    if (trayek::PlayerPrefs::GetInt("First_Time_Rate", 0) != 0 || rateRewardPending_) return;
    rateRewardPending_ = true;
    StartCoroutine(RateReward());
}

trayek::Routine Vant_MoneyManager::RateReward() {
    co_await trayek::Wait(2.0f);
    // Marked as given only now, with the credit: a scene change or a hidden money manager during
    // the wait stops this sequence, and the reward must not be lost with it.
    rateRewardPending_ = false;
    trayek::PlayerPrefs::SetInt("First_Time_Rate", 1);
    StoreMoney(int64_t(money) + kRateReward, "earned", kRateReward, "Rate_Us");
    if (trayek::Text* t = moneyLabel.Get()) t->text = trayek::NumberFormat::Format(money, "N0");
}
