// The cabin half of the player's bus: the door with its camera change and brake hold, the camera
// views' mirror and flares, lights, indicators, wiper, horns, strobe, the AI-traffic switch, sound
// effects and the bought appearance. The trip half and the registration are in
// Vant_BusElementAssistant.cpp.
#include "core/Vant_BusElementAssistant.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/RefSetters.h"
#include "ui/Vant_UIManager.h"
#include "ui/Vant_UIToggleSprite.h"
#include "world/Vant_StroboController.h"

#include <algorithm>
#include <string>
#include <string_view>

using trayek::Log;

namespace {

constexpr float kLowBeamReach = 50;
constexpr float kHighBeamReach = 75;
// Used while CheckLight is held on, and longer than either beam so that the check shows even when
// high beam is already lit.
constexpr float kCheckedLightReach = 100;
const glm::vec2 kLampLit(0.0f, 0.56f);
const glm::vec2 kLampUnlit(0.0f, 0.0f);
constexpr int kMaxHornItems = 99;  // the longest horn catalogue looked for in the audio list

// The audio item of the stored horn choice `index`: catalogue entry i plays `prefix` followed by
// i + 1. A stored value outside the catalogue (the audio list's items of that prefix) is clamped
// into it with an error line naming the key, so a tampered INT_MAX can never overflow the + 1.
std::string HornItem(std::string_view prefix, std::string_view key, int index) {
    // Entries are probed from 1 upwards and the first missing number ends the catalogue. With
    // items 1, 2 and 4 present, count is 2 and item 4 is out of reach.
    int count = 0;
    while (count < kMaxHornItems &&
           trayek::AudioManager::HasItem(std::string(prefix) + std::to_string(count + 1)))
        ++count;
    // With a count of 4, a stored 7 becomes 3 and plays item 4, while a stored -2 becomes 0 and
    // plays item 1. The stored value itself is left as it was.
    if (count > 0 && (index < 0 || index >= count)) {
        const int clamped = std::clamp(index, 0, count - 1);
        Log::Error("Vant_BusElementAssistant: the stored \"{}\" {} is not in the catalogue of {}; using {}",
                   key, index, count, clamped);
        index = clamped;
    } else if (count == 0) {
        index = 0;  // no catalogue to play from: the audio manager names the missing item
    }
    return std::string(prefix) + std::to_string(index + 1);
}

}  // namespace

// ---- Door ---------------------------------------------------------------------------------------

void Vant_BusElementAssistant::ToggleDoor() {
    Vant_BusElementAssistant* bus = BusFor("ToggleDoor");
    if (!bus) return;
    trayek::AudioManager::Play("Bus_Door");
    if (bus->doorState)
        bus->CloseDoor();
    else
        bus->OpenDoor();
    // Flipped last, so code that runs inside OpenDoor or CloseDoor still reads the state from
    // before the toggle.
    bus->doorState = !bus->doorState;
}

// Undoes OpenDoor: the camera returns to the view saved in camID, the gas is released and the
// player gets control back.
void Vant_BusElementAssistant::CloseDoor() {
    if (trayek::DrivingCamera* camera = cam.Get()) camera->SwitchView(camID);
    // Closing also hides the button, so the door can't be reopened from the HUD until the button
    // is shown again, as ToggleDoorButton(true) does.
    SetActive(doorButton, false);
    // The zone's boarding calls (or a terminal's trip end) are spent: a second opening calls nobody.
    if (trayek::SceneEvent* zone = OnDoorOpen.Get()) zone->RemoveAllListeners();
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get())
        if (trayek::Image* img = ui->doorBtnImg.Get()) img->sprite = ui->doorOpen;
    OnBusDoorClose.Raise();
    if (trayek::VehicleController* v = vehicle.Get()) {
        v->SetCanControl(true);
        v->SetGasCut(false);
    }
    // The mirror image of the opening: speed -1 from position 1 runs the same clip backwards from
    // its end. Starting at 0 would leave nothing to play in reverse.
    if (trayek::Animator* anim = doorAnim.Get()) {
        anim->SetFloat("speed", -1);
        anim->Play("Door", 0, 1);
    }
}

void Vant_BusElementAssistant::OpenDoor() {
    // The zone's listeners are called before the camera, the brake or doorState change. Without a
    // zone the door still opens and nobody is called.
    if (trayek::SceneEvent* zone = OnDoorOpen.Get()) zone->Invoke();
    if (trayek::DrivingCamera* camera = cam.Get()) {
        // The view has to be saved before the switch. The other way round, camID would hold the
        // door view and CloseDoor would return the camera to it.
        camID = camera->currentView();
        camera->SwitchView(trayek::DrivingCamera::kDoorView);
    }
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get())
        if (trayek::Image* img = ui->doorBtnImg.Get()) img->sprite = ui->doorClose;
    OnBusDoorOpen.Raise();
    // Holds the bus while the door is open: full brake and no gas, with the player's control
    // withdrawn. CloseDoor must give back both the gas and the control, or the bus could not drive
    // on.
    if (trayek::VehicleController* v = vehicle.Get()) {
        v->SetBrakeInput(1);
        v->SetGasCut(true);
        v->SetCanControl(false);
    }
    if (trayek::Animator* anim = doorAnim.Get()) {
        anim->SetFloat("speed", 1);
        anim->Play("Door", 0, 0);
    }
}

void Vant_BusElementAssistant::ToggleDoorButton(bool b) {
    if (Vant_BusElementAssistant* bus = BusFor("ToggleDoorButton")) SetActive(bus->doorButton, b);
}

// ---- Camera views -------------------------------------------------------------------------------

void Vant_BusElementAssistant::CabinViewEntered() {
    // When the setting is off the mirror is left as it is, not hidden here; TopViewEntered is what
    // hides it.
    if (Vant_EasySaveManager::Spion()) SetActive(sideMirror, true);
    SetActive(lightFlare1, false);
    SetActive(lightFlare2, false);
}

void Vant_BusElementAssistant::TopViewEntered() {
    SetActive(sideMirror, false);
    // The flares follow the camera view and not lightIndex, which this handler doesn't consult.
    SetActive(lightFlare1, true);
    SetActive(lightFlare2, true);
}

// ---- Lights and signals -------------------------------------------------------------------------

void Vant_BusElementAssistant::SetLightReach(float reach) {
    if (trayek::Projector* p = lightLeft.Get()) p->farClipPlane = reach;
    if (trayek::Projector* p = lightRight.Get()) p->farClipPlane = reach;
}

void Vant_BusElementAssistant::ToggleLight() {
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. The index must change before the switch
    // because SetLampOn reads it.
    lightIndex = (lightIndex + 1) % 3;
    switch (lightIndex) {
        case 1:
            SetActive(lights, true);
            SetLightReach(kLowBeamReach);
            SetLampOn(true);
            break;
        case 2:
            // High beam is reached only from low beam, so the lights and the lamp texture are
            // already on and just the reach grows from 50 to 75.
            SetLightReach(kHighBeamReach);
            break;
        default:
            SetActive(lights, false);
            SetLampOn(false);
            break;
    }
}

void Vant_BusElementAssistant::SetLampOn(bool b) {
    // The condition groups as (b || lightIndex > 0). A false therefore can't darken the lamps
    // while a beam is on; ToggleLight gets them dark because its index is already 0 by then.
    if (lampMaterial) lampMaterial->mainTextureOffset = b || lightIndex > 0 ? kLampLit : kLampUnlit;
}

// A momentary check on top of the chosen beam: true lights the projectors at reach 100, false
// restores 50 or 75. At index 0, false switches the lights off and leaves the reach at 75, which
// ToggleLight resets to 50 when it next turns them on.
void Vant_BusElementAssistant::CheckLight(bool b) {
    if (lightIndex == 0) SetActive(lights, b);
    SetLightReach(b ? kCheckedLightReach : lightIndex == 1 ? kLowBeamReach : kHighBeamReach);
}

void Vant_BusElementAssistant::ToggleSeinKanan() {
    SetActive(seinKiri, false);
    SetActive(binarSeinKiri, false);
    // During the emergency signal this side is already active, so a plain toggle would switch it
    // off. Instead the emergency ends and this side alone stays on.
    if (emergency) {
        emergency = false;
        SetActive(seinKanan, true);
        SetActive(binarSeinKanan, true);
        return;
    }
    // The new state is read from one object and applied to both, which keeps the pair in step even
    // if they differed before.
    bool on = !IsActive(seinKanan);
    SetActive(seinKanan, on);
    SetActive(binarSeinKanan, on);
}

// The same steps as ToggleSeinKanan with the sides swapped; a change to one belongs in the other
// too.
void Vant_BusElementAssistant::ToggleSeinKiri() {
    SetActive(seinKanan, false);
    SetActive(binarSeinKanan, false);
    if (emergency) {
        emergency = false;
        SetActive(seinKiri, true);
        SetActive(binarSeinKiri, true);
        return;
    }
    bool on = !IsActive(seinKiri);
    SetActive(seinKiri, on);
    SetActive(binarSeinKiri, on);
}

void Vant_BusElementAssistant::ToggleEmergency() {
    emergency = !emergency;
    // All four take the same state, so an indicator that was on before the emergency is not
    // restored when it ends. The list holds pointers to avoid copying the references.
    for (const auto* go : {&seinKiri, &seinKanan, &binarSeinKiri, &binarSeinKanan}) SetActive(*go, emergency);
}

void Vant_BusElementAssistant::ToggleWiper() {
    Vant_BusElementAssistant* bus = BusFor("ToggleWiper");
    if (!bus) return;
    // The animator's own flag is the wiper's state; no field of the bus mirrors it.
    if (trayek::Animator* anim = bus->wiperAnim.Get()) anim->SetBool("BoolOn", !anim->GetBool("BoolOn"));
}

// ---- Horns, strobe, spawner, sounds -------------------------------------------------------------

void Vant_BusElementAssistant::KlaksonOn() {
    trayek::AudioManager::Play(
        HornItem("Klakson-", Vant_EasySaveManager::KLAKSON, Vant_EasySaveManager::Klakson()));
}

void Vant_BusElementAssistant::stop_horn() {
    // Both categories are stopped, so one call silences whichever horn is sounding.
    trayek::AudioManager::StopCategory("Klakson");
    trayek::AudioManager::StopCategory("Hoonka");
}

void Vant_BusElementAssistant::Hoonka1On() {
    trayek::AudioManager::Play(
        HornItem("Hoonka-", Vant_EasySaveManager::HOONKA_1, Vant_EasySaveManager::HoonkaA()));
    // Raised on every press, whether or not the audio item exists. KlaksonOn raises no such event.
    OnHoonka.Raise();
}

void Vant_BusElementAssistant::Hoonka2On() {
    trayek::AudioManager::Play(
        HornItem("Hoonka-", Vant_EasySaveManager::HOONKA_2, Vant_EasySaveManager::HoonkaB()));
    OnHoonka.Raise();
}

void Vant_BusElementAssistant::ToggleStrobo() {
    int used = Vant_EasySaveManager::USED_STROBO();
    // A negative choice means no strobe is in use, and the button then changes neither the object
    // nor its toggle picture.
    if (used < 0) return;
    Flip(strobo);
    if (Vant_StroboController* c = stroboController.Get()) c->SetVariation(used);
    if (Vant_UIToggleSprite* t = stroboToggle.Get()) t->Toggle();
}

void Vant_BusElementAssistant::ToggleSpawner() {
    // Each object is inverted separately, so the two stay opposite only if they start opposite.
    // The label is read from spawnerAdd after the flip and shows the new state.
    Flip(spawnerAdd);
    Flip(spawnerRemove);
    if (trayek::Text* label = spawnerLabel.Get())
        label->text = std::string("AI\n") + (IsActive(spawnerAdd) ? "True" : "False");
}

void Vant_BusElementAssistant::SetAirBrake() { trayek::AudioManager::Play("Bus_Brake"); }

void Vant_BusElementAssistant::Spok2() { trayek::AudioManager::Play("Spok2"); }

void Vant_BusElementAssistant::SetSpok2() {
    trayek::DrivingCamera* camera = cam.Get();
    // Without a camera this counts as outside the cabin, and Play gets 1.0.
    bool inCabin = camera && camera->mode() == trayek::DrivingCameraMode::Cabin;
    trayek::AudioManager::Play("Spok2", inCabin ? 0.5f : 1.0f);
}

// ---- Appearance ---------------------------------------------------------------------------------

void Vant_BusElementAssistant::ApplyAppearance() {
    const std::string& name = gameObject().name;
    SetActive(bodySHD, !Vant_EasySaveManager::DrivesSDD());

    // An empty catalogue leaves the materials untouched. The check also protects the fallback
    // below, since index 0 would be out of range in an empty list.
    if (!livery.empty()) {
        int index = Vant_EasySaveManager::Livery();
        if (index < 0 || index >= static_cast<int>(livery.size())) {
            Log::Error(
                "Vant_BusElementAssistant on \"{}\": the stored livery {} is not in the catalogue of {}; "
                "using livery 0",
                name, index, livery.size());
            index = 0;
        }
        // One texture goes to both materials, so they always show the same livery.
        const std::shared_ptr<trayek::Texture>& texture = livery[static_cast<size_t>(index)];
        if (liveryMaterial) liveryMaterial->mainTexture = texture;
        if (kacaMaterial) kacaMaterial->mainTexture = texture;
    }

    if (!velgOffset.empty()) {
        int index = Vant_EasySaveManager::Velg();
        if (index < 0 || index >= static_cast<int>(velgOffset.size())) {
            Log::Error(
                "Vant_BusElementAssistant on \"{}\": the stored rim {} is not in the catalogue of {}; using "
                "rim 0",
                name, index, velgOffset.size());
            index = 0;
        }
        if (velgMaterial) velgMaterial->mainTextureOffset = velgOffset[static_cast<size_t>(index)];
    }

    struct Bumper {
        const char* which;
        int index;
        trayek::MeshFilter* holder;
        // A reference to the bus's own list, so the meshes aren't copied; it stays valid because
        // the entries live only for the loop.
        const std::vector<std::shared_ptr<trayek::Mesh>>& meshes;
    };
    for (const Bumper& b :
         {Bumper{"front", Vant_EasySaveManager::FRONT_BUMPER(), frontBumperMeshFilter.Get(), bumperFront},
          Bumper{"rear", Vant_EasySaveManager::REAR_BUMPER(), rearBumperMeshFilter.Get(), bumperRear}}) {
        if (!b.holder) continue;
        // With 3 meshes, 0 to 2 fit. A stored -1 means no bumper and hides the holder silently,
        // while 3 or -2 hides it with an error line.
        bool fits = b.index >= 0 && b.index < static_cast<int>(b.meshes.size());
        if (!fits && b.index != -1)
            Log::Error(
                "Vant_BusElementAssistant on \"{}\": the stored {} bumper {} is not in the catalogue of {}; "
                "no {} bumper",
                name, b.which, b.index, b.meshes.size(), b.which);
        // Without a fitting mesh the holder keeps its old one, which doesn't show because the
        // holder is deactivated next.
        if (fits) b.holder->mesh = b.meshes[static_cast<size_t>(b.index)];
        b.holder->gameObject().SetActive(fits);
    }
}
