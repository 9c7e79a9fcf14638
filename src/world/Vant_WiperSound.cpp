/*
 * Plays the two wiper strokes only while the view is in the cabin. Both ask InCabin, which reads
 * the main camera's DrivingCamera and falls back on a flag kept by the view events.
 */
#include "world/Vant_WiperSound.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/DrivingCamera.h"

using namespace trayek;

namespace {
// Shared by all components of this type, and holds the last view announced to any of them.
trayek::Static<bool> inCabin = false;
}

REGISTER_COMPONENT(Vant_WiperSound, Component)
    .Operation("WiperUp", &Vant_WiperSound::WiperUp)
    .Operation("WiperDown", &Vant_WiperSound::WiperDown);

bool Vant_WiperSound::InCabin() {
    // The camera's own mode is the truth when there is one; the events cover the rest.
    if (Camera* c = Camera::main())
        if (DrivingCamera* d = c->GetComponent<DrivingCamera>()) return d->mode() == DrivingCameraMode::Cabin;
    return inCabin;
}

void Vant_WiperSound::OnEnable() {
    // While no such component is enabled, view changes pass unheard and the flag keeps its old
    // value.
    DrivingCamera::OnCabinView.Add(this, &Vant_WiperSound::CabinView);
    DrivingCamera::OnTopView.Add(this, &Vant_WiperSound::TopView);
}

void Vant_WiperSound::OnDisable() {
    DrivingCamera::OnCabinView.Remove(this, &Vant_WiperSound::CabinView);
    DrivingCamera::OnTopView.Remove(this, &Vant_WiperSound::TopView);
}

void Vant_WiperSound::CabinView() { inCabin = true; }
void Vant_WiperSound::TopView() { inCabin = false; }

void Vant_WiperSound::WiperUp() {
    // The view is checked at each stroke, so leaving the cabin silences the next stroke, not one
    // already sounding.
    if (InCabin()) AudioManager::Play("Wiper_Up");
}

void Vant_WiperSound::WiperDown() {
    if (InCabin()) AudioManager::Play("Wiper_Down");
}
