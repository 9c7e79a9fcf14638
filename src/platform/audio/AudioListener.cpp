/*
 * Tracks the enabled listeners in order of enabling, the last live one being the current ears, and
 * holds the master volume and pause shared by all sounds. Changes to those two are passed on to
 * the audio system or the output backend.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"

#include <algorithm>
#include <vector>

namespace trayek {

namespace {
std::vector<Ref<AudioListener>>& Enabled() {
    static std::vector<Ref<AudioListener>> enabled;
    return enabled;
}
}  // namespace

struct AudioListenerStatics {
    static void Reset() {
        AudioListener::volume_ = 1;
        AudioListener::pause_ = false;
        Enabled().clear();
    }
};

TRAYEK_STATIC_RESET(AudioListener) { AudioListenerStatics::Reset(); }

// Drops dead references from the end until a live one is last. When the newest listener is
// disabled or gone, the one enabled before it takes over.
AudioListener* AudioListener::Current() {
    auto& e = Enabled();
    while (!e.empty() && !e.back().Get()) e.pop_back();
    return e.empty() ? nullptr : e.back().Get();
}

void AudioListener::SetVolume(float volume) {
    // Clamping before the comparison makes a request for 1.5 at full volume a no-op.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    // Without an engine the value is only stored.
    if (Engine::CurrentOrNull())
        if (AudioSystem* s = Engine::Current().FindSystem<AudioSystem>()) s->MasterVolumeChanged();
}

void AudioListener::SetPause(bool paused) {
    if (paused == pause_) return;
    // Sources read their clip clocks under the old pause before it flips.
    if (Engine::CurrentOrNull())
        if (AudioSystem* s = Engine::Current().FindSystem<AudioSystem>()) s->RebaseSources();
    pause_ = paused;
    AudioOutput::Backend().SetPaused(paused);
}

void AudioListener::OnEnable() {
    auto& e = Enabled();
    // Removing an earlier entry first keeps the listener in the list once and moves it to the end.
    e.erase(std::remove(e.begin(), e.end(), Ref<AudioListener>(this)), e.end());
    e.push_back(Ref<AudioListener>(this));
}

void AudioListener::OnDisable() {
    auto& e = Enabled();
    e.erase(std::remove(e.begin(), e.end(), Ref<AudioListener>(this)), e.end());
}

REGISTER_COMPONENT(AudioListener, Component);

}  // namespace trayek
