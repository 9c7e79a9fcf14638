#pragma once
// The backend of headless runs and tests: plays nothing, records every request in order and runs each
// voice on the audio clock (unscaled time) for its clip's length divided by its pitch, so a sound
// that has had its time reads as no longer playing. A clip of unknown length lasts 1 s.
#include "platform/audio/AudioPlayhead.h"
#include "platform/audio/IAudioBackend.h"

#include <string>
#include <vector>

namespace trayek {

class SilentAudioBackend final : public IAudioBackend {
public:
    struct Played {
        AudioVoice voice = 0;
        std::string item;
        std::string clip;
        std::string category;
        float volume = 1;  // at the start
        float pitch = 1;
        bool loop = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
        int priority = 128;
        float time = 0;      // game time of the request
        bool muted = false;  // the backend was muted when it started
    };

    // Every voice started, in order, and every voice stopped by a call (not those that ran out).
    std::vector<Played> played;
    std::vector<AudioVoice> stopped;

    AudioVoice Play(const Request& request) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice, bool paused) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void SetPosition(AudioVoice voice, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::quat& rotation) override;
    bool IsPlaying(AudioVoice voice) const override;
    void StopAll() override;
    void SetMuted(bool muted) override { muted_ = muted; }
    void SetPaused(bool paused) override;
    void Reset() override;

    bool muted() const { return muted_; }
    bool paused() const { return paused_; }
    // Playing, not paused, not muted and louder than 0.
    bool Audible(AudioVoice voice) const;
    float Volume(AudioVoice voice) const;  // the latest volume; 0 for a voice that is gone
    float Pitch(AudioVoice voice) const;
    glm::vec3 Position(AudioVoice voice) const;
    bool IsPaused(AudioVoice voice) const;
    glm::vec3 listenerPosition() const { return listenerPosition_; }
    // Requests of one item, in order (tests ask "was Bus_Door played, at what volume?").
    std::vector<Played> PlaysOf(const std::string& item) const;
    int PlayingCount() const;

private:
    struct Voice {
        AudioVoice id = 0;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool stopped = false;
        glm::vec3 position{0.0f};
        float length = 1;
        AudioPlayhead playhead;
    };
    const Voice* Find(AudioVoice voice) const;
    Voice* Find(AudioVoice voice);
    double Clip(const Voice& v) const { return v.playhead.Seconds(Running(v), v.pitch); }
    void Rebase(Voice& v) { v.playhead.Rebase(Running(v), v.pitch); }
    bool Running(const Voice& v) const { return !v.paused && !paused_; }

    std::vector<Voice> voices_;
    AudioVoice nextVoice_ = 1;
    bool muted_ = false;
    bool paused_ = false;
    glm::vec3 listenerPosition_{0.0f};
};

}  // namespace trayek
