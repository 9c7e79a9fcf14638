#pragma once
// The game's audio manager: plays the named items of the audio list (optionally at a volume, or at a
// place), plays one looping tune as music, stops items and whole categories, and mutes all sound.
// An unknown item or category writes one error line naming it and nothing plays or stops. Muted, every
// call still goes to the backend, which keeps it inaudible. Calls without a running engine do nothing.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace trayek {

class AudioManager {
public:
    static void Play(std::string_view name);
    static void Play(std::string_view name, float volume);
    // A "spatial" item fades with its distance from the audio listener; others are only placed.
    static void PlayAt(std::string_view name, const glm::vec3& position);
    static void PlayAt(std::string_view name, const glm::vec3& position, float volume);
    // Loops the item as the music; the tune already playing as music carries on, another replaces it.
    static void PlayMusic(std::string_view name);
    static void StopMusic();
    static void Stop(std::string_view name);          // every voice of the item
    static void StopCategory(std::string_view name);  // every voice of the category's items, at once
    static void StopAll();
    static bool IsPlaying(std::string_view name);
    static bool HasItem(std::string_view name);

    static void SetMute(bool muted);
    static bool IsMuted();
    static void SetCategoryVolume(std::string_view category, float volume);  // 0..1
    static float GetCategoryVolume(std::string_view category);

    // Replaces the content's audio list with another file's for this run; false when it had errors.
    static bool LoadList(const std::string& path);
};

}  // namespace trayek
