/*
 * Keeps pretend voices in a list and logs what was asked for, without making a sound. Play adds a
 * voice and a log entry; later calls look the voice up by id, and the setters ignore an id that is
 * gone. Whether a voice still plays is worked out from its playhead when asked, so no update per
 * frame is needed here. Before a pause or pitch changes, Rebase must run with the old values still
 * in place.
 */
#include "platform/audio/SilentAudioBackend.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {
// A long headless run keeps only the latest requests.
constexpr size_t kMaxRecords = 10000;
}  // namespace

// Stopped and finished voices are still found until the next Play drops them. The pointer is good
// only until voices_ changes.
const SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioVoice voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}
SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioVoice voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

AudioVoice SilentAudioBackend::Play(const Request& request) {
    // Voices that are over are dropped here, in one pass, so the list stays as long as what plays.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !IsPlaying(v.id); }),
        voices_.end());
    Voice v;
    // The counter starts at 1 and Reset leaves it alone, so an id kept from before a Reset does
    // not match a new voice.
    v.id = nextVoice_++;
    v.volume = request.volume;
    v.pitch = request.pitch;
    v.loop = request.loop;
    v.position = request.position;
    // A length of 0 would make a one-shot voice read as over at once, since IsPlaying needs the
    // playhead to be below it.
    v.length = request.length > 0 ? request.length : 1.0f;
    v.playhead.Start();
    voices_.push_back(v);

    // At 10000 entries the oldest 5000 go together, so the costly shift of the rest happens
    // rarely.
    if (played.size() >= kMaxRecords) played.erase(played.begin(), played.begin() + kMaxRecords / 2);
    Played p;
    p.voice = v.id;
    p.item = request.item;
    p.clip = request.clip;
    p.category = request.category;
    p.volume = request.volume;
    p.pitch = request.pitch;
    p.loop = request.loop;
    p.spatial = request.spatial;
    p.position = request.position;
    p.priority = request.priority;
    p.time = Time::time();
    p.muted = muted_;
    played.push_back(std::move(p));
    return v.id;
}

void SilentAudioBackend::Stop(AudioVoice voice) {
    Voice* v = Find(voice);
    if (!v || v->stopped) return;
    v->stopped = true;
    if (stopped.size() >= kMaxRecords) stopped.erase(stopped.begin(), stopped.begin() + kMaxRecords / 2);
    stopped.push_back(voice);
}

void SilentAudioBackend::Pause(AudioVoice voice, bool paused) {
    Voice* v = Find(voice);
    if (!v || v->paused == paused) return;
    Rebase(*v);
    v->paused = paused;
}

void SilentAudioBackend::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}

void SilentAudioBackend::SetPitch(AudioVoice voice, float pitch) {
    Voice* v = Find(voice);
    if (!v || v->pitch == pitch) return;
    // A 3 s clip that ran 1 s at pitch 1 has 2 s left, which pitch 2 plays in 1 s. Without the
    // rebase that first second would be counted at pitch 2 as well.
    Rebase(*v);
    v->pitch = pitch;
}

void SilentAudioBackend::SetPosition(AudioVoice voice, const glm::vec3& position) {
    if (Voice* v = Find(voice)) v->position = position;
}

void SilentAudioBackend::SetListener(const glm::vec3& position, const glm::quat&) {
    listenerPosition_ = position;
}

bool SilentAudioBackend::IsPlaying(AudioVoice voice) const {
    const Voice* v = Find(voice);
    if (!v || v->stopped) return false;
    // Pausing is not looked at, so a paused voice still counts as playing.
    return v->loop || Clip(*v) < v->length;
}

void SilentAudioBackend::StopAll() {
    // Voices that ran out may still be listed; the check keeps them out of the stopped log.
    for (const Voice& v : voices_)
        if (IsPlaying(v.id)) Stop(v.id);
}

void SilentAudioBackend::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // Settles every voice while paused_ still holds the old value. A voice paused on its own stays
    // paused afterwards.
    for (Voice& v : voices_) Rebase(v);
    paused_ = paused;
}

void SilentAudioBackend::Reset() {
    voices_.clear();
    played.clear();
    stopped.clear();
    muted_ = paused_ = false;
    listenerPosition_ = glm::vec3(0.0f);
}

bool SilentAudioBackend::Audible(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v && IsPlaying(voice) && Running(*v) && !muted_ && v->volume > 0;
}

float SilentAudioBackend::Volume(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v && IsPlaying(voice) ? v->volume : 0.0f;
}

float SilentAudioBackend::Pitch(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v ? v->pitch : 0.0f;
}

glm::vec3 SilentAudioBackend::Position(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : glm::vec3(0.0f);
}

bool SilentAudioBackend::IsPaused(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v && (v->paused || paused_);
}

std::vector<SilentAudioBackend::Played> SilentAudioBackend::PlaysOf(const std::string& item) const {
    std::vector<Played> out;
    for (const Played& p : played)
        if (p.item == item) out.push_back(p);
    return out;
}

int SilentAudioBackend::PlayingCount() const {
    int n = 0;
    for (const Voice& v : voices_) n += IsPlaying(v.id) ? 1 : 0;
    return n;
}

}  // namespace trayek
