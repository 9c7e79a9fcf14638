/*
 * Two paths meet here. LinkBus looks for the player's bus and, once for each bus it finds, lets
 * Link fill the bus's empty widget references from this HUD. ApplyInput turns key presses into
 * calls of the same methods the HUD's buttons use, and those look the bus up again on each call.
 * Linking is retried every frame because the bus may appear after the HUD or be replaced by
 * another.
 */
#include "ui/Vant_HudBusLink.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_IntereriorChair.h"
#include "engagement/Vant_TutorialManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/NumberFormat.h"
#include "platform/vehicle/VehicleController.h"
#include "ui/Vant_UIManager.h"

using trayek::GameObject;
using trayek::InputControl;
using trayek::Ref;

trayek::Static<Ref<Vant_HudBusLink>> Vant_HudBusLink::Instance;

REGISTER_COMPONENT(Vant_HudBusLink, trayek::Component)
    .Field("uiCanvas", &Vant_HudBusLink::uiCanvas)
    .Field("doorButton", &Vant_HudBusLink::doorButton)
    .Field("fuelImg", &Vant_HudBusLink::fuelImg)
    .Field("fuelImg2", &Vant_HudBusLink::fuelImg2)
    .Field("totalChairLabel", &Vant_HudBusLink::totalChairLabel)
    .Field("seinKiri", &Vant_HudBusLink::seinKiri)
    .Field("seinKanan", &Vant_HudBusLink::seinKanan)
    .Field("spawnerLabel", &Vant_HudBusLink::spawnerLabel)
    .Field("strobeButton", &Vant_HudBusLink::strobeButton)
    .Operation("ToggleLight", &Vant_HudBusLink::ToggleLight)
    .Operation("ToggleSeinKiri", &Vant_HudBusLink::ToggleSeinKiri)
    .Operation("ToggleSeinKanan", &Vant_HudBusLink::ToggleSeinKanan)
    .Operation("ToggleEmergency", &Vant_HudBusLink::ToggleEmergency)
    .Operation("ToggleStrobo", &Vant_HudBusLink::ToggleStrobo)
    .Operation("KlaksonOn", &Vant_HudBusLink::KlaksonOn)
    .Operation("stop_horn", &Vant_HudBusLink::stop_horn)
    .Operation("Hoonka1On", &Vant_HudBusLink::Hoonka1On)
    .Operation("Hoonka2On", &Vant_HudBusLink::Hoonka2On)
    .Operation("ToggleSpawner", &Vant_HudBusLink::ToggleSpawner)
    .Operation("ToggleEngine", &Vant_HudBusLink::ToggleEngine)
    .Operation("TogglePauseMenu", &Vant_HudBusLink::TogglePauseMenu);

namespace {

// Fills the bus's reference with the HUD's widget when the scene gave it none.
template <typename T>
void Offer(Ref<T>& busField, const Ref<T>& widget) {
    // A widget the scene already gave the bus is kept, and an unset HUD widget leaves the bus's
    // reference as it was.
    if (!busField && widget) busField = widget;
}

}  // namespace

void Vant_HudBusLink::Awake() { Instance = Ref<Vant_HudBusLink>(this); }

// OnEnable and Start try too, so a bus that is already there gets its widgets before the first
// Update.
void Vant_HudBusLink::OnEnable() { LinkBus(); }

void Vant_HudBusLink::Start() { LinkBus(); }

void Vant_HudBusLink::Update() { LinkBus(); }

void Vant_HudBusLink::LinkBus() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    // The remembered bus makes the calls from every frame cheap: Link runs again only when the
    // instance is a different bus. While there is no bus, the old reference simply stays.
    if (!bus || linked_ == bus) return;
    linked_ = Ref<Vant_BusElementAssistant>(bus);
    Link(*bus);
}

void Vant_HudBusLink::Link(Vant_BusElementAssistant& bus) {
    // There is a third case without a branch: when the bus already points to this very panel, its
    // visibility is left alone.
    if (GameObject* panel = uiCanvas.Get()) {
        if (!bus.uiCanvas) {
            // The bus shows the panel when it is placed.
            bus.uiCanvas = uiCanvas;
        } else if (bus.uiCanvas != panel) {
            // The scene shows the HUD its own way (the whole HUD as the bus's canvas, say): the
            // panel goes with it.
            panel->SetActive(true);
        }
    }
    Offer(bus.doorButton, doorButton);
    Offer(bus.fuelImg, fuelImg);
    Offer(bus.fuelImg2, fuelImg2);
    Offer(bus.seinKiri, seinKiri);
    Offer(bus.seinKanan, seinKanan);
    Offer(bus.spawnerLabel, spawnerLabel);
    // Not done through Offer, because taking over the label also means writing its text. A bus
    // that has its own label keeps both.
    if (!bus.totalChairLabel && totalChairLabel) {
        bus.totalChairLabel = totalChairLabel;
        // The bus writes its capacity before its first frame, which may have passed already.
        if (Vant_IntereriorChair* seats = bus.chairs.Get())
            totalChairLabel->text = trayek::NumberFormat::Format(seats->Total(), "D2");
    }
    // A bus without a bought strobe set has nothing for the strobe button to switch.
    if (GameObject* button = strobeButton.Get()) button->SetActive(Vant_EasySaveManager::USED_STROBO() >= 0);
    // Read back from the bus after the offers, so the gauge filled is the one the bus really uses,
    // whether the scene's or this HUD's. 50 of 200 fills 0.25; a maximum of 0 or less shows empty
    // instead of dividing by it.
    if (trayek::Image* gauge = bus.fuelImg.Get())
        gauge->SetFillAmount(bus.maxFuel > 0 ? bus.fuel / bus.maxFuel : 0.0f);
}

void Vant_HudBusLink::ApplyInput(const trayek::InputState& in) {
    // Linking before the keys are read gives a bus that has just appeared its door button in time
    // for the Door key below.
    LinkBus();
    // Handled ahead of the panel test, so pausing works while the driving HUD is still hidden.
    if (in.Pressed(InputControl::Pause)) TogglePauseMenu();
    // The cabin keys work once the driving HUD is on screen, as its buttons do.
    GameObject* panel = uiCanvas.Get();
    // Only a panel that exists and is hidden holds the keys back; a HUD without one lets them
    // through.
    if (panel && !panel->activeInHierarchy()) return;
    if (in.Pressed(InputControl::Door)) {
        // Through the door button, so the key opens the door only where the button is offered.
        Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
        // Taken from the bus rather than from this HUD's own field, since the scene may have given
        // the bus a different door button.
        GameObject* button = bus ? bus->doorButton.Get() : nullptr;
        if (trayek::Button* b = button ? button->GetComponent<trayek::Button>() : nullptr) b->Click();
    }
    if (in.Pressed(InputControl::Lights)) ToggleLight();
    if (in.Pressed(InputControl::IndicatorLeft)) ToggleSeinKiri();
    if (in.Pressed(InputControl::IndicatorRight)) ToggleSeinKanan();
    if (in.Pressed(InputControl::Hazards)) ToggleEmergency();
    if (in.Pressed(InputControl::Strobe)) ToggleStrobo();
    // ToggleWiper is static and has no forwarding method here, so the check for a bus is made on
    // the spot.
    if (in.Pressed(InputControl::Wiper) && Vant_BusElementAssistant::_Instance)
        Vant_BusElementAssistant::ToggleWiper();
    // The horn is the one control that needs both edges: the press starts it and the release stops
    // it. The others act on the press alone.
    if (in.Pressed(InputControl::Horn)) KlaksonOn();
    if (in.Released(InputControl::Horn)) stop_horn();
    if (in.Pressed(InputControl::MusicalHorn1)) Hoonka1On();
    if (in.Pressed(InputControl::MusicalHorn2)) Hoonka2On();
    // This only tells the tutorial that the brake was pressed; no braking is done here.
    if (in.Pressed(InputControl::Brake))
        if (Vant_TutorialManager* tutorial = Vant_TutorialManager::Instance.Get()) tutorial->BrakePressed();
}

// This and the bus methods below use the current instance, not linked_, so a press reaches the
// present bus even if it has not been linked yet.
void Vant_HudBusLink::ToggleLight() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleLight();
}

void Vant_HudBusLink::ToggleSeinKiri() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleSeinKiri();
}

void Vant_HudBusLink::ToggleSeinKanan() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleSeinKanan();
}

void Vant_HudBusLink::ToggleEmergency() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleEmergency();
}

void Vant_HudBusLink::ToggleStrobo() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleStrobo();
}

void Vant_HudBusLink::KlaksonOn() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->KlaksonOn();
}

void Vant_HudBusLink::stop_horn() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->stop_horn();
}

void Vant_HudBusLink::Hoonka1On() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->Hoonka1On();
}

void Vant_HudBusLink::Hoonka2On() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->Hoonka2On();
}

// No key in ApplyInput leads here or to ToggleEngine; both are reached through their registered
// operations.
void Vant_HudBusLink::ToggleSpawner() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) bus->ToggleSpawner();
}

// The engine belongs to the vehicle controller, so this goes past the bus assistant; without a
// vehicle nothing happens.
void Vant_HudBusLink::ToggleEngine() {
    if (trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle()) v->ToggleEngine();
}

// Needs the HUD manager but no bus, so it also works before a bus exists.
void Vant_HudBusLink::TogglePauseMenu() {
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) ui->TogglePauseMenu();
}
