#pragma once
// The one sound backend of the process. It starts silent; the app installs its mixer once at start-up.
// The backend outlives engines: each new engine resets it (voices stopped, mute and pause lifted, the
// silent backend's records cleared), so every run and every test starts quiet and clean.
#include "platform/audio/IAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"

#include <memory>

namespace trayek {

class AudioOutput {
public:
    // Replaces the backend (none restores a silent one). The old one's voices are stopped; the audio
    // manager forgets them, and the new backend takes over the current mute, pause and listener.
    static void SetBackend(std::unique_ptr<IAudioBackend> backend);
    static IAudioBackend& Backend();
    // The backend when it is the silent one (tests read its records), else none.
    static SilentAudioBackend* Silent();
};

}  // namespace trayek
