#pragma once
// Connects a HUD made from its own template to the player's bus at run time. It hands the bus the
// HUD widgets the bus has none for (the panel shown once the bus is placed, the door button, the
// fuel gauges, the seat label, the indicator signs, the spawner label), passes the HUD's cabin
// buttons on to the bus, and turns the desktop's keys into the same presses: the host passes it
// each frame's input (ApplyInput).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/input/InputState.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Vant_BusElementAssistant;

class Vant_HudBusLink : public trayek::Component {
public:
    // The widgets offered to the bus, under the names the bus gives them.
    trayek::Ref<trayek::GameObject> uiCanvas;  // hidden until the bus is placed
    trayek::Ref<trayek::GameObject> doorButton;
    trayek::Ref<trayek::Image> fuelImg;
    trayek::Ref<trayek::Image> fuelImg2;
    trayek::Ref<trayek::Text> totalChairLabel;
    trayek::Ref<trayek::GameObject> seinKiri;
    trayek::Ref<trayek::GameObject> seinKanan;
    trayek::Ref<trayek::Text> spawnerLabel;
    // The strobe button: shown only when the player has a strobe set to switch.
    trayek::Ref<trayek::GameObject> strobeButton;

    // The HUD's cabin buttons, passed on to the player's bus (nothing happens without one).
    void ToggleLight();
    void ToggleSeinKiri();
    void ToggleSeinKanan();
    void ToggleEmergency();
    void ToggleStrobo();
    void KlaksonOn();
    void stop_horn();
    void Hoonka1On();
    void Hoonka2On();
    void ToggleSpawner();
    void ToggleEngine();
    // Shows or hides the HUD manager's pause menu.
    void TogglePauseMenu();

    // The frame's keys: pause, and the cabin keys once the driving HUD is on screen.
    void ApplyInput(const trayek::InputState& in);

    // The HUD link of the current scene, the latest one created.
    static trayek::Static<trayek::Ref<Vant_HudBusLink>> Instance;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // Links a bus that appeared since the last frame.
    void Update() override;

private:
    void LinkBus();
    void Link(Vant_BusElementAssistant& bus);

    trayek::Ref<Vant_BusElementAssistant> linked_;
};
