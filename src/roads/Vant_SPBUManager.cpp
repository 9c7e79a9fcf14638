/*
 * Runs the refuel panel and the pouring after it. OpenPanel stores the tank's present share as
 * defaultValue, CalculateAmount turns the slider's distance above it into litres and a price, and
 * Buy takes the money and calls SetRefill. That sets refillTarget and isRefill, and Update then
 * pours a little each frame until the target is reached. Tank levels on the slider and gauge are
 * shares of the capacity, while `amount` is in the tank's own units. The static functions reach
 * the scene's manager through _Instance, so pump lanes need no reference to it.
 */
#include "roads/Vant_SPBUManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RefSetters.h"
#include "ui/Vant_UIManager.h"

#include <algorithm>

trayek::Static<trayek::Ref<Vant_SPBUManager>> Vant_SPBUManager::_Instance;

// The operation "ShowAmount" is bound to the member OpenPanel, because the static ShowAmount
// serves callers that have no instance.
REGISTER_COMPONENT(Vant_SPBUManager, trayek::Component)
    .Field("engineBtn", &Vant_SPBUManager::engineBtn)
    .Field("amountSlider", &Vant_SPBUManager::amountSlider)
    .Field("defaultValue", &Vant_SPBUManager::defaultValue)
    .Field("amount", &Vant_SPBUManager::amount)
    .Field("price", &Vant_SPBUManager::price)
    .Field("amountLabel", &Vant_SPBUManager::amountLabel)
    .Field("priceLabel", &Vant_SPBUManager::priceLabel)
    .Field("spbuAmount", &Vant_SPBUManager::spbuAmount)
    .Field("refillImage", &Vant_SPBUManager::refillImage)
    .Field("refillTarget", &Vant_SPBUManager::refillTarget)
    .Field("pricePerLitre", &Vant_SPBUManager::pricePerLitre)
    .Field("durationPerLitre", &Vant_SPBUManager::durationPerLitre)
    .Field("isRefill", &Vant_SPBUManager::isRefill)
    .Field("spbuWarning", &Vant_SPBUManager::spbuWarning)
    .Field("refillIncrement", &Vant_SPBUManager::refillIncrement)
    .Operation("ShowAmount", &Vant_SPBUManager::OpenPanel)
    .Operation("CalculateAmount", &Vant_SPBUManager::CalculateAmount)
    .Operation("CheckMoney", &Vant_SPBUManager::CheckMoney)
    .Operation("Buy", &Vant_SPBUManager::Buy)
    .Operation("EndTransaction", &Vant_SPBUManager::EndTransaction)
    .Operation("SetRefill", &Vant_SPBUManager::SetRefill)
    .Operation("HideRefillImage", &Vant_SPBUManager::HideRefillImage)
    .Operation("Refill_reward", &Vant_SPBUManager::Refill_reward)
    .Operation("buy_reward_fuel", &Vant_SPBUManager::buy_reward_fuel);

namespace {
// `how` is null when the panel opens, and the "settled" key is then left out.
void TraceSpbuPanel(const char* action, const char* how, float litres, int price) {
    if (!trayek::GameTrace::Enabled()) return;
    nlohmann::json line = {{"dialog", "SPBU"}, {"action", action}, {"litres", litres}, {"price", price}};
    if (how) line["settled"] = how;
    trayek::GameTrace::Write("dialog", line);
}
}  // namespace

void Vant_SPBUManager::Awake() {
    // A manager that wakes later replaces the earlier one for all the static functions.
    _Instance = this;
    // The slider's value change recomputes the amount and price.
    if (trayek::Slider* s = amountSlider.Get())
        s->onValueChanged.AddListener(this, &Vant_SPBUManager::OnSliderChanged);
}

void Vant_SPBUManager::OnSliderChanged(float value) {
    (void)value;
    // The value is read from the slider again, so the same calculation also serves OpenPanel,
    // where no slider event is raised.
    CalculateAmount();
}

bool Vant_SPBUManager::Refilling() {
    Vant_SPBUManager* m = _Instance.Get();
    return m && m->isRefill;
}

trayek::Button* Vant_SPBUManager::EngineButton() {
    Vant_SPBUManager* m = _Instance.Get();
    return m ? m->engineBtn.Get() : nullptr;
}

// Without a manager in the scene the default price applies.
float Vant_SPBUManager::GetPrice(float l) {
    Vant_SPBUManager* m = _Instance.Get();
    return float(m ? m->pricePerLitre : DEFAULT_PRICE_PER_LITRE) * l;
}

void Vant_SPBUManager::ShowWarning(bool b) {
    if (Vant_SPBUManager* m = _Instance.Get()) SetActive(m->spbuWarning, b);
}

void Vant_SPBUManager::ShowAmount() {
    Vant_SPBUManager* m = _Instance.Get();
    if (!m) {
        trayek::Log::Error("Vant_SPBUManager: no fuel station manager in the scene to show the refuel panel");
        return;
    }
    m->OpenPanel();
}

void Vant_SPBUManager::OpenPanel() {
    Vant_UIManager::Removed = true;
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) ui->HideAIRemoval();
    const float maxFuel = Vant_BusElementAssistant::MaxFuel();
    // A tank of 65 holding 26 gives 0.4; an unknown capacity counts as empty instead of dividing
    // by zero.
    const float s = maxFuel > 0 ? Vant_BusElementAssistant::Fuel() / maxFuel : 0.0f;
    defaultValue = s;
    // Set silently, so that the calculation runs once below, after the gauge and labels are reset.
    if (trayek::Slider* slider = amountSlider.Get()) slider->SetValueWithoutNotify(s);
    if (trayek::Image* gauge = refillImage.Get()) gauge->SetFillAmount(s);
    SetText(amountLabel, "0.00");
    SetText(priceLabel, "0.00");
    CalculateAmount();
    SetActive(spbuAmount, true);
    trayek::GameObject* panel = spbuAmount.Get();
    trayek::Log::Info("Player SPBU ShowAmount!!   {}",
                      panel && panel->activeInHierarchy() ? "True" : "False");
    TraceSpbuPanel("shown", nullptr, amount, static_cast<int>(price));
    // ClosePanel ends this transaction, both after a purchase and on cancelling.
    Vant_GameManager::StartTransaction();
}

void Vant_SPBUManager::CalculateAmount() {
    trayek::Slider* slider = amountSlider.Get();
    // Without a slider the value equals defaultValue, so the amount comes out as 0.
    float value = slider ? slider->value() : defaultValue;
    trayek::GameObject* panel = spbuAmount.Get();
    if (slider && panel && panel->activeInHierarchy()) {
        // The slider cannot go below the fuel already in the tank. The inner min keeps the lower
        // bound from passing the upper one, which std::clamp does not allow: 100 in a tank of 65
        // gives a defaultValue of about 1.54, and the bound becomes 1.
        const float clamped = std::clamp(value, std::min(defaultValue, 1.0f), 1.0f);
        // Corrected without notifying, or the change would call back into this method.
        if (clamped != value) slider->SetValueWithoutNotify(clamped);
        value = clamped;
    }
    // A tank that holds more than its capacity (a fresh drive starts with 100 in a 65 tank) opens the
    // panel above the slider's top: nothing can be bought then, and a negative amount would turn the
    // price into a credit.
    amount = std::max(0.0f, (value - defaultValue) * Vant_BusElementAssistant::MaxFuel());
    // For a tank of 65 opened at 0.4, moving the slider to 0.8 makes the amount 26 and the price
    // 26 times pricePerLitre.
    price = amount * float(pricePerLitre);
    SetText(amountLabel, trayek::NumberFormat::Format(amount, "N2"));
    SetText(priceLabel, trayek::NumberFormat::Format(price, "N0"));
}

void Vant_SPBUManager::CheckMoney() {
    const int charge = static_cast<int>(price);  // truncated, while the label shows it rounded
    // This only asks; Buy takes the money. With too little of it the panel stays open, so a
    // smaller amount can be chosen.
    if (Vant_MoneyManager::EnoughMoney(charge)) Buy();
}

void Vant_SPBUManager::Buy() {
    // A buy control bound straight to Buy must not pour fuel the money did not pay for.
    if (!Vant_MoneyManager::UseMoney(static_cast<int>(price))) return;
    // Traced before the refill begins, with the same whole price that was just charged.
    TraceSpbuPanel("closed", "bought", amount, static_cast<int>(price));
    ClosePanel();
    // An engine button without run-time handlers is also how a pump lane's Update learns of the
    // purchase and stops watching the engine.
    if (trayek::Button* b = engineBtn.Get()) b->onClick.RemoveAllListeners();
    SetActive(spbuAmount, false);
    // `amount` still holds what the slider last asked for, and the refill target is built from it.
    SetRefill();
}

void Vant_SPBUManager::EndTransaction() {
    trayek::GameObject* panel = spbuAmount.Get();
    // Only a panel that is still open is traced as cancelled, so a late call after a purchase adds
    // no false line.
    if (panel && panel->activeSelf()) TraceSpbuPanel("closed", "cancelled", amount, static_cast<int>(price));
    ClosePanel();
}

void Vant_SPBUManager::ClosePanel() {
    Vant_GameManager::EndTransaction();
    SetActive(spbuAmount, false);
}

// Starts the pouring without charging, so a caller must have settled the payment first. With 26 in
// a tank of 65 and an amount of 13 the target is 39 / 65 = 0.6.
void Vant_SPBUManager::SetRefill() {
    const float maxFuel = Vant_BusElementAssistant::MaxFuel();
    // The gauge stops at full: a target above it would keep the refill running for ever.
    refillTarget = maxFuel > 0 ? std::min((Vant_BusElementAssistant::Fuel() + amount) / maxFuel, 1.0f) : 0.0f;
    trayek::Image* gauge = refillImage.Get();
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    trayek::Camera* camera = trayek::Camera::main();
    if (gauge && bus && camera) {
        // The gauge is placed once, over a point 5 units above the bus. Viewport shares times the
        // screen size give pixels, and dividing by the canvas scale gives canvas units: 0.5 of
        // 1920 pixels at scale 1.5 is 640. If the canvas cannot be located or its scale is not
        // positive, the gauge stays where it was.
        const glm::vec3 view = camera->WorldToViewportPoint(bus->transform().position() + glm::vec3(0, 5, 0));
        trayek::CanvasLayout::Placement p;
        const glm::vec2 screen = trayek::CanvasLayout::ScreenSize();
        if (trayek::RectTransform* rect = gauge->GetComponent<trayek::RectTransform>();
            rect && trayek::CanvasLayout::Locate(gauge->gameObject(), screen, p) && p.scaleFactor > 0)
            rect->SetWorldPosition(glm::vec2(view.x, view.y) * screen / p.scaleFactor);
    }
    if (gauge) gauge->gameObject().SetActive(true);
    // From the next Update on, fuel flows, and Refilling() reports true until the target is
    // reached.
    isRefill = true;
}

void Vant_SPBUManager::Update() {
    if (isRefill) Refill();
}

void Vant_SPBUManager::Refill() {
    const float dt = trayek::Time::deltaTime();
    trayek::Image* gauge = refillImage.Get();
    float fill = 0;
    if (gauge) {
        // durationPerLitre works as a rate here, the share of the tank filled per second: at 0.1,
        // a tank of 65 gains 6.5 each second.
        gauge->SetFillAmount(gauge->fillAmount() + dt * durationPerLitre);
        fill = gauge->fillAmount();
    } else {
        // Without a gauge the tank itself tells how far the refill has come.
        const float maxFuel = Vant_BusElementAssistant::MaxFuel();
        // With no known capacity this is 1, which is at least any target, so the refill ends at
        // once instead of running on.
        fill = maxFuel > 0 ? std::min(Vant_BusElementAssistant::Fuel() / maxFuel, 1.0f) : 1.0f;
    }
    // The tank gains the same share as the gauge in the same frame, so the two rise together.
    Vant_BusElementAssistant::SetFuel(Vant_BusElementAssistant::Fuel() +
                                      dt * durationPerLitre * Vant_BusElementAssistant::MaxFuel());
    if (fill >= refillTarget) {
        // The full gauge stays on screen for one more second. Clearing isRefill right after makes
        // this branch run once per refill.
        Invoke("HideRefillImage", 1.0f);
        isRefill = false;
        if (trayek::GameTrace::Enabled())
            trayek::GameTrace::Write("refill", {{"fuel", Vant_BusElementAssistant::Fuel()}});
    }
}

void Vant_SPBUManager::HideRefillImage() {
    if (trayek::Image* gauge = refillImage.Get()) gauge->gameObject().SetActive(false);
}

// Fills the tank in one step and leaves isRefill and refillTarget alone, so it starts no gradual
// pouring.
void Vant_SPBUManager::Refill_reward() {
    trayek::Image* gauge = refillImage.Get();
    if (gauge) gauge->SetFillAmount(1);
    Vant_BusElementAssistant::SetFuel(100);
    trayek::Log::Info("Refill: {} :: {}", Vant_BusElementAssistant::Fuel(),
                      gauge ? gauge->fillAmount() : 0.0f);
}

void Vant_SPBUManager::buy_reward_fuel() {
    trayek::Log::Info("Reward Granted Fuel");
    SetActive(spbuAmount, false);
    if (trayek::Button* b = engineBtn.Get()) b->onClick.RemoveAllListeners();
    // Pours the amount last chosen on the slider, with no call to UseMoney on this path.
    SetRefill();
}
