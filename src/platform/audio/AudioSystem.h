#pragma once
// The engine's sound state for one run: the audio list, category volumes, mute, the voices the audio
// manager started and the audio sources that are active. After every frame's LateUpdate (when the
// cameras have moved) it tells the backend where the listener is, drops voices that have ended and
// brings the volumes and positions of heard-from-a-place sounds up to date.
#include "platform/audio/AudioList.h"
#include "platform/audio/IAudioBackend.h"
#include "platform/engine/Engine.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trayek {

class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    // The distances over which the audio manager's spatial items fade (logarithmic rolloff).
    static constexpr float kItemMinDistance = 1;
    static constexpr float kItemMaxDistance = 500;

    AudioSystem();

    // The run's system, created on first use; none without an engine.
    static AudioSystem* Get();

    const AudioList& list() const { return list_; }
    // Replaces the audio list with the file's (errors logged); false when the file gave no list.
    bool LoadList(const std::string& path);
    const std::string& folder() const { return folder_; }

    // The audio manager's sounds.
    void PlayItem(std::string_view name, float volume, const glm::vec3* position, bool music);
    void StopMusic();
    void StopItem(std::string_view name);
    void StopCategory(std::string_view name);
    void StopAll();
    bool IsPlaying(std::string_view name) const;
    void SetMuted(bool muted);
    bool muted() const { return muted_; }
    void SetCategoryVolume(std::string_view name, float volume);
    float CategoryVolume(std::string_view name) const;
    float CategoryVolume(int category) const;

    // Seconds of a sound file (cached per run); 0 unknown.
    float ClipLength(const std::string& path);
    // Where the listener is; false when no listener is active (spatial sounds are then not faded).
    bool ListenerPosition(glm::vec3& position) const;
    // The master volume changed: every voice gets its volume again.
    void MasterVolumeChanged();
    // The global pause is about to flip: sources settle their clip clocks.
    void RebaseSources();
    // The backend was replaced: its voices are forgotten and it takes over mute, pause and listener.
    void BackendReplaced();

    void AddSource(AudioSource& source);
    void FrameEnd() override;

private:
    struct Voice {
        AudioVoice voice = 0;
        int item = -1;
        float volume = 1;  // asked for, times the item's volume
        bool spatial = false;
        glm::vec3 position{0.0f};
        bool music = false;
        float sent = -1;  // the volume last given to the backend
    };
    float VoiceVolume(const Voice& v, bool haveListener, const glm::vec3& listener) const;
    void SendListener();

    AudioList list_;
    std::string folder_;
    std::vector<float> categoryVolumes_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioSource>> sources_;
    std::unordered_map<std::string, float> clipLengths_;
    AudioVoice musicVoice_ = 0;
    int musicItem_ = -1;
    bool muted_ = false;
    Ref<Object> listener_;
    uint64_t listenerVersion_ = ~0ull;
};

}  // namespace trayek
