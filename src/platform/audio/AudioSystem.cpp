/*
 * Turns item names into backend voices, records those that start, and corrects their volumes as
 * the listener, master or category volume changes. A voice refers to its item by index into the
 * loaded list, so the list may only change once the voices are gone. The stop calls for an item, a
 * category or the music tell the backend alone; the ended entries stay in the table until FrameEnd
 * drops them. Scene sources join through AddSource and are refreshed in that same frame step,
 * while their own voices stay with them.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioRolloff.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <filesystem>

namespace trayek {

AudioSystem::AudioSystem() { LoadList(AudioList::DefaultPath()); }

AudioSystem* AudioSystem::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<AudioSystem>() : nullptr;
}

bool AudioSystem::LoadList(const std::string& path) {
    StopAll();
    std::vector<std::string> errors;
    list_ = AudioList::LoadFile(path, errors);
    for (const std::string& e : errors) Log::Error("{}", e);
    folder_ = std::filesystem::path(path).parent_path().string();
    // Run-time changes to category volumes are lost here. The vector must match list_.categories
    // entry for entry, since SetCategoryVolume indexes it without a check.
    categoryVolumes_.clear();
    for (const AudioList::Category& c : list_.categories) categoryVolumes_.push_back(c.volume);
    return errors.empty();
}

float AudioSystem::CategoryVolume(int category) const {
    // An index of -1, or one past the end, gives 1, so a sound without a category keeps its
    // volume.
    return category >= 0 && size_t(category) < categoryVolumes_.size() ? categoryVolumes_[size_t(category)]
                                                                       : 1.0f;
}

float AudioSystem::CategoryVolume(std::string_view name) const {
    return CategoryVolume(list_.FindCategory(name));
}

void AudioSystem::SetCategoryVolume(std::string_view name, float volume) {
    int c = list_.FindCategory(name);
    if (c < 0) {
        Log::Error("Audio category \"{}\" does not exist; its volume is not set", name);
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (categoryVolumes_[size_t(c)] == volume) return;
    categoryVolumes_[size_t(c)] = volume;
    MasterVolumeChanged();
}

bool AudioSystem::ListenerPosition(glm::vec3& position) const {
    AudioListener* l = AudioListener::Current();
    if (!l) return false;
    position = l->transform().position();
    return true;
}

float AudioSystem::VoiceVolume(const Voice& v, bool haveListener, const glm::vec3& listener) const {
    const AudioList::Item& item = list_.items[size_t(v.item)];
    float gain = 1;
    if (v.spatial && haveListener)
        gain = AudioSpatialGain(AudioRolloffMode::Logarithmic, 1, Mathf::Distance(v.position, listener),
                                kItemMinDistance, kItemMaxDistance);
    // For a spatial voice with volume 0.8, category 0.5, master 1 and a listener 4 away, this
    // gives 0.8 * 0.5 * 1 * 0.25 = 0.1.
    return std::clamp(v.volume * CategoryVolume(item.categoryIndex) * AudioListener::volume() * gain, 0.0f,
                      1.0f);
}

void AudioSystem::PlayItem(std::string_view name, float volume, const glm::vec3* position, bool music) {
    const int i = list_.FindItem(name);
    if (i < 0) {
        Log::Error("Audio item \"{}\" does not exist; nothing played", name);
        return;
    }
    IAudioBackend& backend = AudioOutput::Backend();
    if (music) {
        // The tune already playing carries on (a scene that starts it again does not restart it).
        if (musicItem_ == i && backend.IsPlaying(musicVoice_)) return;
        StopMusic();
    }
    const AudioList::Item& item = list_.items[size_t(i)];
    glm::vec3 listener(0.0f);
    const bool haveListener = ListenerPosition(listener);
    Voice v;
    v.item = i;
    v.volume = std::max(0.0f, volume) * item.volume;
    // A position on an item that is not spatial still reaches the backend, but the voice is not
    // faded by distance. Without a position the listener's place is used, or the origin when there
    // is no listener.
    v.spatial = position && item.spatial;
    v.position = position ? *position : listener;
    v.music = music;
    IAudioBackend::Request r;
    r.clip = item.path;
    r.item = item.name;
    r.category = item.category;
    r.volume = VoiceVolume(v, haveListener, listener);
    r.loop = item.loop || music;
    r.spatial = v.spatial;
    r.position = v.position;
    r.length = item.length;
    v.voice = backend.Play(r);
    v.sent = r.volume;
    // A voice that did not start is not recorded; for music, StopMusic has already cleared both
    // music fields, so the next call tries again.
    if (!v.voice) return;
    voices_.push_back(v);
    if (music) {
        musicVoice_ = v.voice;
        musicItem_ = i;
    }
}

void AudioSystem::StopMusic() {
    if (musicVoice_) AudioOutput::Backend().Stop(musicVoice_);
    musicVoice_ = 0;
    musicItem_ = -1;
}

void AudioSystem::StopItem(std::string_view name) {
    const int i = list_.FindItem(name);
    if (i < 0) {
        Log::Error("Audio item \"{}\" does not exist; nothing stopped", name);
        return;
    }
    for (const Voice& v : voices_)
        if (v.item == i) AudioOutput::Backend().Stop(v.voice);
}

void AudioSystem::StopCategory(std::string_view name) {
    const int c = list_.FindCategory(name);
    if (c < 0) {
        Log::Error("Audio category \"{}\" does not exist; nothing stopped", name);
        return;
    }
    for (const Voice& v : voices_)
        if (list_.items[size_t(v.item)].categoryIndex == c) AudioOutput::Backend().Stop(v.voice);
}

void AudioSystem::StopAll() {
    for (const Voice& v : voices_) AudioOutput::Backend().Stop(v.voice);
    voices_.clear();
    musicVoice_ = 0;
    musicItem_ = -1;
}

bool AudioSystem::IsPlaying(std::string_view name) const {
    const int i = list_.FindItem(name);
    if (i < 0) return false;
    // The backend is asked too, as a stopped or finished voice can stay in voices_ until the frame
    // ends.
    for (const Voice& v : voices_)
        if (v.item == i && AudioOutput::Backend().IsPlaying(v.voice)) return true;
    return false;
}

void AudioSystem::SetMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    AudioOutput::Backend().SetMuted(muted);
}

float AudioSystem::ClipLength(const std::string& path) {
    auto it = clipLengths_.find(path);
    if (it != clipLengths_.end()) return it->second;
    float length = AudioClip::ReadLength(path);
    // A length of 0 is cached like any other, so such a file is not read again in this run.
    clipLengths_.emplace(path, length);
    return length;
}

void AudioSystem::MasterVolumeChanged() {
    glm::vec3 listener(0.0f);
    const bool haveListener = ListenerPosition(listener);
    // Unlike the frame pass, this covers voices that are not spatial, whose volume also depends on
    // master and category.
    for (Voice& v : voices_) {
        float volume = VoiceVolume(v, haveListener, listener);
        if (volume != v.sent) AudioOutput::Backend().SetVolume(v.voice, volume);
        v.sent = volume;
    }
    for (const Ref<AudioSource>& r : sources_)
        if (AudioSource* s = r.Get(); s && s->isActiveAndEnabled()) s->Refresh();
}

// Rebase goes through Running(), which reads the global pause. If the pause were already on, the
// time since the last rebase would be dropped; if already off, the paused stretch would be counted
// as played.
void AudioSystem::RebaseSources() {
    for (const Ref<AudioSource>& r : sources_)
        if (AudioSource* s = r.Get()) s->Rebase();
}

void AudioSystem::BackendReplaced() {
    // The entries are cleared without stop calls, because their numbers belong to the old backend
    // and could match unrelated voices in the new one.
    voices_.clear();
    musicVoice_ = 0;
    musicItem_ = -1;
    AudioOutput::Backend().SetMuted(muted_);
    // Together these two resets make the next SendListener send the listener even if it has not
    // moved.
    listener_ = Ref<Object>();
    listenerVersion_ = ~0ull;
    for (const Ref<AudioSource>& r : sources_)
        if (AudioSource* s = r.Get()) {
            s->run_.voice = 0;
            s->run_.oneShots.clear();
        }
}

void AudioSystem::AddSource(AudioSource& source) {
    if (source.run_.listed) return;
    source.run_.listed = true;
    sources_.push_back(Ref<AudioSource>(&source));
}

void AudioSystem::SendListener() {
    AudioListener* l = AudioListener::Current();
    if (!l) {
        listener_ = Ref<Object>();
        return;
    }
    const uint64_t version = l->transform().Version();
    if (listener_.Get() == l && version == listenerVersion_) return;
    listener_ = Ref<Object>(l);
    listenerVersion_ = version;
    AudioOutput::Backend().SetListener(l->transform().position(), l->transform().rotation());
}

void AudioSystem::FrameEnd() {
    SendListener();
    IAudioBackend& backend = AudioOutput::Backend();
    glm::vec3 listener(0.0f);
    const bool haveListener = ListenerPosition(listener);

    // One pass: drop the manager's voices that have ended, re-fade the spatial ones.
    size_t kept = 0;
    // kept never passes i, so the survivors slide down over entries already read: with the first
    // of three ended, the second moves to 0, the third to 1 and the size becomes 2.
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!backend.IsPlaying(v.voice)) continue;
        if (v.spatial) {
            float volume = VoiceVolume(v, haveListener, listener);
            if (volume != v.sent) backend.SetVolume(v.voice, volume);
            v.sent = volume;
        }
        voices_[kept++] = v;
    }
    voices_.resize(kept);
    if (musicVoice_ && !backend.IsPlaying(musicVoice_)) {
        musicVoice_ = 0;
        musicItem_ = -1;
    }

    // One pass over the sources: refresh the active ones, let go of the rest.
    kept = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].Get();
        if (!s) continue;
        if (!s->isActiveAndEnabled()) {
            // Without this, AddSource would ignore the source when it is enabled again, and it
            // would no longer be refreshed.
            s->run_.listed = false;
            continue;
        }
        s->Refresh();
        sources_[kept++] = sources_[i];
    }
    sources_.resize(kept);
}

}  // namespace trayek
