#pragma once
// The game's two languages, English (0) and Indonesian (1): the choice is kept in the player's
// preferences and every change is announced, so each label and tip shows its own text for it.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/StaticState.h"

#include <string>
#include <vector>

class Vant_LocalizationManager : public trayek::Component {
public:
    static constexpr const char* kKey = "Localization";
    static constexpr int kLanguages = 2;

    using ChangeLocalizationEventListener = trayek::Event<int>;
    static trayek::Static<ChangeLocalizationEventListener> onLocalizationChanged;

    // The stored language index; a stored value outside 0..1 reads as 0 (English).
    static int Localization();
    static void Localization(int index);

    // Stores the index (outside 0..1: English), plays the button sound and announces it.
    void SetLocalization(int index);
    void SetEnglish(bool b);
    void SetBahasa(bool b);
    void ToggleLocalization();

    // The entry of `texts` for the language `index`; the English one when that language has none,
    // and empty when there is no text at all.
    static const std::string& Pick(const std::vector<std::string>& texts, int index);
};
