/*
 * Holds the process's backend in one slot that is never empty, since first use and a null
 * replacement both put a silent one there.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace trayek {

namespace {
std::unique_ptr<IAudioBackend>& Slot() {
    static std::unique_ptr<IAudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
}  // namespace

TRAYEK_STATIC_RESET(AudioOutput) { AudioOutput::Backend().Reset(); }

void AudioOutput::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    Slot()->StopAll();
    Slot() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // The pause is handed over here because BackendReplaced does not pass it on, and runs only
    // when an engine has an audio system.
    Slot()->SetPaused(AudioListener::pause());
    if (Engine::CurrentOrNull())
        if (AudioSystem* s = Engine::Current().FindSystem<AudioSystem>()) s->BackendReplaced();
}

IAudioBackend& AudioOutput::Backend() { return *Slot(); }

SilentAudioBackend* AudioOutput::Silent() { return dynamic_cast<SilentAudioBackend*>(Slot().get()); }

}  // namespace trayek
