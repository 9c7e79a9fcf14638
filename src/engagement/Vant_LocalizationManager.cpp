/*
 * Keeps the language index in the player preferences and raises an event whenever it is set
 * through SetLocalization, where the language setters and the toggle all lead. The index is stored
 * before the event goes out, so a listener that calls Localization() already reads the new one.
 */
#include "engagement/Vant_LocalizationManager.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"

#include <string>
#include <vector>

using namespace trayek;

REGISTER_COMPONENT(Vant_LocalizationManager, trayek::Component)
    .Operation("SetLocalization", &Vant_LocalizationManager::SetLocalization)
    .Operation("SetEnglish", &Vant_LocalizationManager::SetEnglish)
    .Operation("SetBahasa", &Vant_LocalizationManager::SetBahasa)
    .Operation("ToggleLocalization", &Vant_LocalizationManager::ToggleLocalization);

trayek::Static<Vant_LocalizationManager::ChangeLocalizationEventListener>
    Vant_LocalizationManager::onLocalizationChanged;

namespace {
bool InRange(int index) { return index >= 0 && index < Vant_LocalizationManager::kLanguages; }
}  // namespace

int Vant_LocalizationManager::Localization() {
    const int stored = PlayerPrefs::GetInt(kKey, 0);
    return InRange(stored) ? stored : 0;
}

// Writes the index as given, without a range check or an event; SetLocalization does both around
// it.
void Vant_LocalizationManager::Localization(int index) { PlayerPrefs::SetInt(kKey, index); }

void Vant_LocalizationManager::SetLocalization(int index) {
    if (!InRange(index)) {
        Log::Error("Vant_LocalizationManager on \"{}\": language {} is not one of 0..{}; using 0 (English)",
                   gameObject().name, index, kLanguages - 1);
        index = 0;
    }
    Localization(index);
    GameTrace::Write("language", {{"key", kKey}, {"index", index}});
    AudioManager::Play("Button_OK");
    onLocalizationChanged.Raise(index);
}

void Vant_LocalizationManager::SetEnglish(bool b) {
    // False is ignored, so of two linked toggles only the one switched on chooses a language.
    if (b) SetLocalization(0);
}

void Vant_LocalizationManager::SetBahasa(bool b) {
    if (b) SetLocalization(1);
}

// Index 0 goes to 1, and 1 goes to (1 + 1) % 2 = 0.
void Vant_LocalizationManager::ToggleLocalization() { SetLocalization((Localization() + 1) % kLanguages); }

const std::string& Vant_LocalizationManager::Pick(const std::vector<std::string>& texts, int index) {
    // Static because a reference to it is returned. The other results refer into the caller's
    // vector and last only as long as it does.
    static const std::string none;
    if (texts.empty()) return none;
    if (index >= 0 && size_t(index) < texts.size()) return texts[size_t(index)];
    return texts.front();
}
