/*
 * Ties a sound to the button on the same object; Awake must find that button before OnEnable can
 * listen to it, and a missing button or empty sfxID means silence.
 */
#include "ui/Vant_UIButton.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_UIButton, trayek::Component).Field("sfxID", &Vant_UIButton::sfxID);

void Vant_UIButton::Awake() { btn = GetComponent<trayek::Button>(); }

void Vant_UIButton::OnEnable() {
    if (trayek::Button* b = btn.Get()) b->onClick.AddListener(this, &Vant_UIButton::Clicked);
}

void Vant_UIButton::OnDisable() {
    if (trayek::Button* b = btn.Get()) b->onClick.RemoveListener(this, &Vant_UIButton::Clicked);
}

void Vant_UIButton::Clicked() {
    if (!sfxID.empty()) trayek::AudioManager::Play(sfxID);
}
