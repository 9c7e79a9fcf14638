#pragma once
// The desktop's sound: the audio manager's voices played on SDL_mixer channels. Clips are loaded
// once per file; pitch is served by resampled copies of a clip in half-semitone steps, so an
// engine note can follow the rpm; spatial voices are panned by where they sit relative to the
// listener (their volume already carries the distance falloff).
#include "platform/audio/IAudioBackend.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace trayek {

class MixerAudioBackend final : public IAudioBackend {
public:
    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // Opens the audio device. False, with `why` set, when there is none (or only SDL's dummy or
    // disk driver): the caller then keeps the silent backend.
    bool Open(std::string& why);

    AudioVoice Play(const Request& request) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice, bool paused) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void SetPosition(AudioVoice voice, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::quat& rotation) override;
    bool IsPlaying(AudioVoice voice) const override;
    void StopAll() override;
    void SetMuted(bool muted) override;
    void SetPaused(bool paused) override;

    static constexpr int kChannels = 32;

private:
    struct Channel {
        AudioVoice voice = 0;
        std::string clip;
        int pitchStep = 0;
        float volume = 1;
        bool loop = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
        int priority = 128;
        bool paused = false;
    };
    Mix_Chunk* Chunk(const std::string& clip, int pitchStep);
    int ChannelOf(AudioVoice voice) const;
    int FreeChannel(int priority);
    void ApplyVolume(int channel);
    void ApplyPanning(int channel);
    static int PitchStep(float pitch);

    bool open_ = false;
    bool muted_ = false;
    bool paused_ = false;
    int frequency_ = 44100;
    uint16_t format_ = 0;
    int outChannels_ = 2;
    AudioVoice nextVoice_ = 1;
    std::vector<Channel> channels_;
    std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;
    // Resampled copies own their sample buffers.
    std::vector<std::vector<uint8_t>> buffers_;
    std::unordered_map<std::string, bool> failed_;  // clips that would not load, reported once
    glm::vec3 listenerPosition_{0.0f};
    glm::quat listenerRotation_{1, 0, 0, 0};
};

}  // namespace trayek
