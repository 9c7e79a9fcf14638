#pragma once
// A sound on a scene object: a warning bell, a crowd's call, an AI bus's horn. Its clip is an audio
// item of the audio list (taking the item's file, volume and category) or a sound file in the audio
// folder. With a spatial blend above 0 it fades with its distance to the active audio listener (see
// AudioRolloff.h), re-measured after every frame. It plays when it becomes active if playOnAwake is
// set, and stops when it becomes inactive or disabled.
#include "platform/audio/AudioPlayhead.h"
#include "platform/audio/AudioRolloff.h"
#include "platform/audio/IAudioBackend.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace trayek {

class AudioSource : public Component {
public:
    std::string clip;  // an audio item's name, or a file ("bell.wav") in the audio folder
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 heard alike everywhere .. 1 fully from its place
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;  // 0 most important .. 256 least
    bool mute = false;   // keeps playing, silently

    // Starts the clip from its beginning (a playing clip restarts).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once beside the clip, with this source's settings times `volumeScale`;
    // it does not count for isPlaying and is not faded after it starts.
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    // The clip is playing and not paused.
    bool isPlaying() const;
    // Seconds into the clip (within its length; loops wrap).
    float time() const;
    AudioVoice voice() const { return run_.voice; }
    // The volume given to the backend: volume, item, category, master volume, mute and distance.
    float EffectiveVolume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Resolved {
        std::string path;
        std::string item;
        std::string category;
        int categoryIndex = -1;
        float itemVolume = 1;
        float length = 0;
    };
    // A copy of the source (an object copied from a template) starts with no voice of its own.
    struct Runtime {
        AudioVoice voice = 0;
        Resolved playing;
        std::vector<AudioVoice> oneShots;
        bool paused = false;
        AudioPlayhead playhead;
        float sentVolume = -1;
        float sentPitch = 1;
        glm::vec3 sentPosition{0.0f};
        bool listed = false;  // in the audio system's list
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) {
            *this = Runtime();
            return *this;
        }
        Runtime& operator=(Runtime&&) = default;
    };
    bool Resolve(const std::string& name, Resolved& out) const;
    IAudioBackend::Request MakeRequest(const Resolved& r, float volumeScale) const;
    float VolumeFor(const Resolved& r, float volumeScale) const;
    bool Running() const;
    void Rebase() { run_.playhead.Rebase(Running(), run_.sentPitch); }
    void Refresh();  // after each frame, from the audio system

    Runtime run_;
};

}  // namespace trayek
