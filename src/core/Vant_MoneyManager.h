#pragma once
// The player's balance, the game's single currency: credits and payments, the money panel shown
// during every transaction, the not-enough-money panel with the purchase pack that would cover the
// shortage, and the one-time reward for visiting the game's store page. The balance lives in the
// save store under "Money" and every change made here is stored at once.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Vant_MoneyManager : public trayek::Component {
public:
    static constexpr int MAX_MONEY = 999999999;
    static constexpr std::string_view MONEY_KEY = "Money";
    // Money granted by purchase packs 0 to 3, ascending.
    static constexpr std::array<int, 4> IAPValue = {500000, 1000000, 2500000, 5000000};

    int money = 0;  // the balance in memory, 0..MAX_MONEY after every change made here
    trayek::Ref<trayek::Text> moneyLabel;
    trayek::Ref<trayek::Text> moneyLabel2;  // optional
    trayek::Ref<trayek::GameObject> moneyGO;
    trayek::Ref<trayek::GameObject> notEnoughMoneyGO;
    trayek::Ref<trayek::Text> notEnoughLabel;
    std::vector<trayek::Ref<trayek::Button>> IAPButton;  // one per pack, in IAPValue's order
    // The store page: the address, then the game's identifier.
    std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
    std::string appIdentifier = "com.trayek.bus";

    static trayek::Static<trayek::Ref<Vant_MoneyManager>> _Instance;

    // Adds `value` (a negative one takes away), kept within 0..MAX_MONEY.
    static void GetMoney(int value);
    // Pays out a trip's earnings (the result dialog's total, doubled or not) as GetMoney does.
    static void PayTrip(int total);
    // Pays `value` if the balance covers it; otherwise shows the shortage and the pack that covers
    // it and changes nothing. A negative price is refused.
    static bool UseMoney(int value);
    // Whether the balance covers `value`; shows the not-enough panel when it does not.
    static bool EnoughMoney(int value);
    // The stored balance (10000 while none is stored), not the one in memory.
    static int Money();
    // Sets the balance in memory without storing it.
    static void SetMoney(int value);

    void NotEnoughMoney();
    void ShowMoney();
    void HideMoney();
    void UpdateMoney();
    void ShowIAPButton(int shortage);
    void BuyMoney(int id);
    void Rate_Us();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Sets the balance to `value` clamped to 0..MAX_MONEY and stores it, and reports the change to
    // the trace: "earned" or "spent", the amount, the balance before and after, and the operation.
    void StoreMoney(int64_t value, const char* reason, int amount, const char* by);
    // Reports a payment the balance does not cover: the price and the shortfall.
    void TraceRefused(int price, const char* by) const;
    void Credit(int value, const char* by);
    // Pays the pending result of a trip whose result the last session never closed.
    void PayPendingTrip();
    static trayek::Static<bool> pendingChecked_;  // once per run: the first manager to start pays
    trayek::Routine RateReward();
    bool rateRewardPending_ = false;  // the store page's reward waits its 2 s
};
