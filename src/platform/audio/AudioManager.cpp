/*
 * Gives game code static calls for sound by item name and forwards them to the AudioSystem that is
 * current at the time of the call. It keeps no state of its own. When there is no system, commands
 * do nothing and queries return a fixed answer, so callers need no check of their own.
 */
#include "platform/audio/AudioManager.h"

#include "platform/audio/AudioSystem.h"

namespace trayek {

void AudioManager::Play(std::string_view name) { Play(name, 1.0f); }

// The null pointer means the sound is given no position; the last argument is true only for
// PlayMusic.
void AudioManager::Play(std::string_view name, float volume) {
    if (AudioSystem* s = AudioSystem::Get()) s->PlayItem(name, volume, nullptr, false);
}

void AudioManager::PlayAt(std::string_view name, const glm::vec3& position) { PlayAt(name, position, 1.0f); }

void AudioManager::PlayAt(std::string_view name, const glm::vec3& position, float volume) {
    if (AudioSystem* s = AudioSystem::Get()) s->PlayItem(name, volume, &position, false);
}

void AudioManager::PlayMusic(std::string_view name) {
    if (AudioSystem* s = AudioSystem::Get()) s->PlayItem(name, 1.0f, nullptr, true);
}

void AudioManager::StopMusic() {
    if (AudioSystem* s = AudioSystem::Get()) s->StopMusic();
}

void AudioManager::Stop(std::string_view name) {
    if (AudioSystem* s = AudioSystem::Get()) s->StopItem(name);
}

void AudioManager::StopCategory(std::string_view name) {
    if (AudioSystem* s = AudioSystem::Get()) s->StopCategory(name);
}

void AudioManager::StopAll() {
    if (AudioSystem* s = AudioSystem::Get()) s->StopAll();
}

bool AudioManager::IsPlaying(std::string_view name) {
    AudioSystem* s = AudioSystem::Get();
    return s && s->IsPlaying(name);
}

// Index 0 is a valid item, hence the comparison with 0 rather than a test for non-zero.
bool AudioManager::HasItem(std::string_view name) {
    AudioSystem* s = AudioSystem::Get();
    return s && s->list().FindItem(name) >= 0;
}

void AudioManager::SetMute(bool muted) {
    if (AudioSystem* s = AudioSystem::Get()) s->SetMuted(muted);
}

bool AudioManager::IsMuted() {
    AudioSystem* s = AudioSystem::Get();
    return s && s->muted();
}

void AudioManager::SetCategoryVolume(std::string_view category, float volume) {
    if (AudioSystem* s = AudioSystem::Get()) s->SetCategoryVolume(category, volume);
}

// Without a system the answer is full volume, not 0.
float AudioManager::GetCategoryVolume(std::string_view category) {
    AudioSystem* s = AudioSystem::Get();
    return s ? s->CategoryVolume(category) : 1.0f;
}

// False can also mean that there was no system to load into.
bool AudioManager::LoadList(const std::string& path) {
    AudioSystem* s = AudioSystem::Get();
    return s && s->LoadList(path);
}

}  // namespace trayek
