/*
 * Writes volume 0 or 1 to the audio source found on its own object, first from the saved setting
 * at start, then from each mute event raised while the component is enabled.
 */
#include "world/Vant_AudioBehaviour.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/data/ComponentRegistry.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(Vant_AudioBehaviour, trayek::Component);

void Vant_AudioBehaviour::Awake() {
    audio = trayek::Ref<trayek::AudioSource>(GetComponent<trayek::AudioSource>());
}
void Vant_AudioBehaviour::Start() { Mute(Vant_EasySaveManager::Mute()); }
void Vant_AudioBehaviour::OnEnable() { Vant_UIManager::OnMute.Add(this, &Vant_AudioBehaviour::Mute); }
void Vant_AudioBehaviour::OnDisable() { Vant_UIManager::OnMute.Remove(this, &Vant_AudioBehaviour::Mute); }

void Vant_AudioBehaviour::Mute(bool muted) {
    // Unmuting writes 1, not the volume held before.
    if (trayek::AudioSource* a = audio.Get()) a->volume = muted ? 0.0f : 1.0f;
}
