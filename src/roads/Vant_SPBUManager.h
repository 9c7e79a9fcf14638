#pragma once
// The fuel stations of the map: the refuel panel where the player picks how much to buy, the price
// rule (also used to price emergency fuel), and the refill that pours the bought fuel into the tank
// while a gauge fills above the bus.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class Vant_SPBUManager : public trayek::Component {
public:
    static constexpr int DEFAULT_PRICE_PER_LITRE = 250;

    trayek::Ref<trayek::Button> engineBtn;  // the HUD's engine button; pump lanes attach to it
    trayek::Ref<trayek::Slider> amountSlider;
    float defaultValue = 0;  // tank fraction when the panel opened; the slider stays at or above it
    float amount = 0;        // litres chosen, never below 0
    float price = 0;
    trayek::Ref<trayek::Text> amountLabel;
    trayek::Ref<trayek::Text> priceLabel;
    trayek::Ref<trayek::GameObject> spbuAmount;  // the refuel panel
    trayek::Ref<trayek::Image> refillImage;      // the gauge above the bus
    float refillTarget = 0;
    int pricePerLitre = DEFAULT_PRICE_PER_LITRE;
    float durationPerLitre = 0.2f;  // fraction of the full tank poured per second
    bool isRefill = false;
    trayek::Ref<trayek::GameObject> spbuWarning;
    float refillIncrement = 0;  // not used

    static trayek::Static<trayek::Ref<Vant_SPBUManager>> _Instance;

    static bool Refilling();
    static trayek::Button* EngineButton();
    static void ShowAmount();
    static void ShowWarning(bool b);
    // The price of `l` litres; without a station in the scene, the default price per litre.
    static float GetPrice(float l);

    // ShowAmount on this instance: what a control in the scene calls.
    void OpenPanel();
    void CalculateAmount();
    void CheckMoney();
    void Buy();
    void EndTransaction();
    void SetRefill();
    void Refill();
    void HideRefillImage();
    void Refill_reward();
    void buy_reward_fuel();

protected:
    void Awake() override;
    void Update() override;

private:
    void OnSliderChanged(float value);
    // Ends the transaction and hides the panel (bought or cancelled).
    void ClosePanel();
};
