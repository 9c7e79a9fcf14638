#pragma once
// Where sound goes: the audio manager and the audio sources hand every voice to one backend. The app
// plugs in a real mixer; headless runs and tests use the silent backend, which records every request.
// Volumes arrive final (item, category, master volume and distance already applied); positions are
// for panning only.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace trayek {

using AudioVoice = uint32_t;  // 0: no voice

class IAudioBackend {
public:
    struct Request {
        std::string clip;      // the sound file's path
        std::string item;      // the audio item's name, empty for a plain file
        std::string category;  // the item's category, empty for a plain file
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
        int priority = 128;  // 0 most important .. 256 least
        float length = 0;    // the clip's length in seconds as the content knows it; 0 unknown
    };

    virtual ~IAudioBackend() = default;

    virtual AudioVoice Play(const Request& request) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void Pause(AudioVoice voice, bool paused) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void SetPitch(AudioVoice voice, float pitch) = 0;
    virtual void SetPosition(AudioVoice voice, const glm::vec3& position) = 0;
    virtual void SetListener(const glm::vec3& position, const glm::quat& rotation) = 0;
    // Started and neither finished nor stopped; a paused voice still counts.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    virtual void StopAll() = 0;
    virtual void SetMuted(bool muted) = 0;    // nothing audible, voices keep running
    virtual void SetPaused(bool paused) = 0;  // every voice holds where it is
    // A new run begins: every voice stops, mute and pause are lifted.
    virtual void Reset() {
        StopAll();
        SetMuted(false);
        SetPaused(false);
    }
};

}  // namespace trayek
