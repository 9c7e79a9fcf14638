/*
 * Turns a clip name into a file with its volumes, starts it on the backend and then keeps the
 * running voice in step with the fields. Play resolves the name once and stores the result, the
 * voice number and the values sent; Refresh later compares against those and sends only what
 * differs. Voice 0 stands for nothing playing. The playhead must be rebased before the pause state
 * or the sent pitch changes, because it settles the elapsed time at the old pace.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace trayek {

// Items are looked up first, so an item whose name has a dot wins over a file of that name.
// Without a match the dot decides: a name lacking one is reported as unknown, which also catches
// the empty name before front() reads it.
bool AudioSource::Resolve(const std::string& name, Resolved& out) const {
    AudioSystem* system = AudioSystem::Get();
    if (!system) return false;
    const AudioList& list = system->list();
    if (int i = list.FindItem(name); i >= 0) {
        const AudioList::Item& item = list.items[size_t(i)];
        out.path = item.path;
        out.item = item.name;
        out.category = item.category;
        out.categoryIndex = item.categoryIndex;
        out.itemVolume = item.volume;
        out.length = item.length;
        return true;
    }
    if (name.find('.') == std::string::npos) {
        Log::Error("AudioSource on \"{}\": \"{}\" is neither an audio item nor a sound file; nothing played",
                   gameObject().name, name);
        return false;
    }
    if (name.find("..") != std::string::npos) {
        Log::Error("AudioSource on \"{}\": sound file \"{}\" must lie inside the audio folder",
                   gameObject().name, name);
        return false;
    }
    out = Resolved();
    out.path = name.front() == '/' ? name : system->folder() + "/" + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(out.path, ec)) {
        Log::Error("AudioSource on \"{}\": sound file \"{}\" does not exist; nothing played",
                   gameObject().name, name);
        return false;
    }
    out.length = system->ClipLength(out.path);
    return true;
}

float AudioSource::VolumeFor(const Resolved& r, float volumeScale) const {
    if (mute) return 0;
    AudioSystem* system = AudioSystem::Get();
    // Factors are multiplied unclamped and limited only at the end, so volume 2 at a distance gain
    // of 0.25 still gives 0.5. A plain file has category index -1, for which CategoryVolume gives
    // 1.
    float v = volume * volumeScale * r.itemVolume * AudioListener::volume();
    if (system) v *= system->CategoryVolume(r.categoryIndex);
    glm::vec3 listener;
    if (spatialBlend > 0 && system && system->ListenerPosition(listener))
        v *= AudioSpatialGain(rolloffMode, spatialBlend, Mathf::Distance(transform().position(), listener),
                              minDistance, maxDistance);
    return std::clamp(v, 0.0f, 1.0f);
}

IAudioBackend::Request AudioSource::MakeRequest(const Resolved& r, float volumeScale) const {
    IAudioBackend::Request q;
    q.clip = r.path;
    q.item = r.item;
    q.category = r.category;
    q.volume = VolumeFor(r, volumeScale);
    q.pitch = pitch;
    q.spatial = spatialBlend > 0;
    q.position = transform().position();
    q.priority = std::clamp(priority, 0, 256);
    q.length = r.length;
    return q;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Error("AudioSource on \"{}\" cannot play: it is inactive or disabled", gameObject().name);
        return;
    }
    IAudioBackend& backend = AudioOutput::Backend();
    // The old clip voice ends even if the clip is empty or fails to resolve; one-shots are left
    // running.
    if (run_.voice) backend.Stop(run_.voice);
    run_.voice = 0;
    run_.paused = false;
    if (clip.empty()) return;
    Resolved r;
    if (!Resolve(clip, r)) return;
    IAudioBackend::Request q = MakeRequest(r, 1);
    q.loop = loop;
    run_.voice = backend.Play(q);
    run_.playing = std::move(r);
    run_.playhead.Start();
    run_.sentVolume = q.volume;
    run_.sentPitch = q.pitch;
    run_.sentPosition = q.position;
    if (AudioSystem* system = AudioSystem::Get()) system->AddSource(*this);
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Error("AudioSource on \"{}\" cannot play: it is inactive or disabled", gameObject().name);
        return;
    }
    Resolved r;
    if (oneShotClip.empty() || !Resolve(oneShotClip, r)) return;
    // The request's loop stays false whatever this source's loop says, so the voice can end and
    // Refresh can drop it from the list.
    IAudioBackend::Request q = MakeRequest(r, std::max(0.0f, volumeScale));
    if (AudioVoice v = AudioOutput::Backend().Play(q)) run_.oneShots.push_back(v);
    if (AudioSystem* system = AudioSystem::Get()) system->AddSource(*this);
}

void AudioSource::Stop() {
    IAudioBackend& backend = AudioOutput::Backend();
    if (run_.voice) backend.Stop(run_.voice);
    for (AudioVoice v : run_.oneShots) backend.Stop(v);
    run_.oneShots.clear();
    run_.voice = 0;
    run_.paused = false;
}

void AudioSource::Pause() {
    if (!run_.voice || run_.paused) return;
    // Must come before the flag, as Running() still has to be true for the elapsed time to count:
    // started at clock 10 with pitch 2 and paused at 12.5, the offset becomes 5.
    Rebase();
    run_.paused = true;
    AudioOutput::Backend().Pause(run_.voice, true);
}

void AudioSource::UnPause() {
    if (!run_.voice || !run_.paused) return;
    // While paused this keeps the offset and moves the clock start to now, so the time spent
    // paused is not counted: resumed at 20 with pitch 2, offset 5 reads 7 at clock 21.
    Rebase();
    run_.paused = false;
    AudioOutput::Backend().Pause(run_.voice, false);
}

bool AudioSource::isPlaying() const {
    return run_.voice && !run_.paused && AudioOutput::Backend().IsPlaying(run_.voice);
}

bool AudioSource::Running() const { return run_.voice && !run_.paused && !AudioListener::pause(); }

float AudioSource::time() const {
    if (!run_.voice || !AudioOutput::Backend().IsPlaying(run_.voice)) return 0;
    const double seconds = run_.playhead.Seconds(Running(), run_.sentPitch);
    // An unknown length counts as 1 second, which keeps fmod from dividing by zero. With length 3,
    // 7.5 seconds reads 1.5 when looping and 3 otherwise.
    const double length = run_.playing.length > 0 ? run_.playing.length : 1.0;
    return float(loop ? std::fmod(seconds, length) : std::min(seconds, length));
}

float AudioSource::EffectiveVolume() const { return run_.voice ? run_.sentVolume : 0.0f; }

void AudioSource::Refresh() {
    IAudioBackend& backend = AudioOutput::Backend();
    // One-shots are pruned before the voice test because they can outlive the clip or play without
    // one.
    if (!run_.oneShots.empty())
        run_.oneShots.erase(std::remove_if(run_.oneShots.begin(), run_.oneShots.end(),
                                           [&](AudioVoice v) { return !backend.IsPlaying(v); }),
                            run_.oneShots.end());
    if (!run_.voice) return;
    if (!backend.IsPlaying(run_.voice)) {
        run_.voice = 0;
        run_.paused = false;
        return;
    }
    const float v = VolumeFor(run_.playing, 1);
    if (v != run_.sentVolume) {
        backend.SetVolume(run_.voice, v);
        run_.sentVolume = v;
    }
    if (pitch != run_.sentPitch) {
        // Rebase reads sentPitch, so it has to run before the new pitch is stored; otherwise the
        // time already played would be rescaled to the new pace.
        Rebase();
        backend.SetPitch(run_.voice, pitch);
        run_.sentPitch = pitch;
    }
    if (spatialBlend > 0) {
        const glm::vec3 p = transform().position();
        if (p != run_.sentPosition) {
            backend.SetPosition(run_.voice, p);
            run_.sentPosition = p;
        }
    }
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = AudioSystem::Get()) system->AddSource(*this);
    if (playOnAwake && !clip.empty()) Play();
}

// Stop only ends the voices; the audio system takes the source off its list if it is still
// inactive at the next frame end.
void AudioSource::OnDisable() { Stop(); }

REGISTER_ENUM(AudioRolloffMode,
              {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});

REGISTER_COMPONENT(AudioSource, Component)
    .Field("clip", &AudioSource::clip)
    .Field("volume", &AudioSource::volume)
    .Field("pitch", &AudioSource::pitch)
    .Field("loop", &AudioSource::loop)
    .Field("playOnAwake", &AudioSource::playOnAwake)
    .Field("spatialBlend", &AudioSource::spatialBlend)
    .Field("minDistance", &AudioSource::minDistance)
    .Field("maxDistance", &AudioSource::maxDistance)
    .Field("rolloffMode", &AudioSource::rolloffMode)
    .Field("priority", &AudioSource::priority)
    .Field("mute", &AudioSource::mute)
    .Operation("Play", &AudioSource::Play)
    .Operation("Stop", &AudioSource::Stop)
    .Operation("Pause", &AudioSource::Pause)
    .Operation("UnPause", &AudioSource::UnPause);

}  // namespace trayek
