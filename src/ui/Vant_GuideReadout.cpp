/*
 * LateUpdate asks the bus's route guide for the next place, turns its name, distance and bearing
 * into label texts, then counts the passengers when the bus is at a stop. An empty name hides the
 * panel and ends the frame's work there. Captions come from per-language lists; the language sits
 * in a field that OnEnable reads and the change event refreshes while the component is enabled.
 */
#include "ui/Vant_GuideReadout.h"

#include "engagement/Vant_LocalizationManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "ui/Vant_RouteGuide.h"

#include <fmt/format.h>

#include <cmath>

REGISTER_COMPONENT(Vant_GuideReadout, trayek::Component)
    .Field("panel", &Vant_GuideReadout::panel)
    .Field("nextLabel", &Vant_GuideReadout::nextLabel)
    .Field("distanceLabel", &Vant_GuideReadout::distanceLabel)
    .Field("arrowLabel", &Vant_GuideReadout::arrowLabel)
    .Field("boardingLabel", &Vant_GuideReadout::boardingLabel)
    .Field("nextStopText", &Vant_GuideReadout::nextStopText)
    .Field("nextTerminalText", &Vant_GuideReadout::nextTerminalText)
    .Field("waitingText", &Vant_GuideReadout::waitingText)
    .Field("aboardText", &Vant_GuideReadout::aboardText);

namespace {

// A caption with its one or two numbers or names put in; a caption that does not take them reads
// as written.
template <typename... A>
std::string Caption(const std::vector<std::string>& patterns, int language, const A&... args) {
    const std::string& pattern = Vant_LocalizationManager::Pick(patterns, language);
    try {
        // The pattern is known only at run time, so a placeholder that does not fit throws here
        // instead of failing to compile; surplus arguments are ignored.
        return fmt::format(fmt::runtime(pattern), args...);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

}  // namespace

const char* Vant_GuideReadout::Arrow(float bearing) {
    // Up, up-right, right, down-right, down, down-left, left, up-left.
    static const char* const kArrows[] = {"\u2191", "\u2197", "\u2192", "\u2198",
                                          "\u2193", "\u2199", "\u2190", "\u2196"};
    if (!std::isfinite(bearing)) return kArrows[0];
    // fmod keeps the sign, so a negative result is lifted by a full turn. Adding 22.5 centres each
    // 45-degree sector on its arrow: -45 becomes 315, then 337.5 / 45 = 7.5, index 7, up-left. 350
    // gives 8.27, and % 8 brings index 8 back to up.
    float b = std::fmod(bearing, 360.0f);
    if (b < 0) b += 360.0f;
    return kArrows[int(std::floor((b + 22.5f) / 45.0f)) % 8];
}

void Vant_GuideReadout::OnEnable() {
    // Changes made while this was disabled were not heard, so the language is read again on each
    // enable.
    language_ = Vant_LocalizationManager::Localization();
    Vant_LocalizationManager::onLocalizationChanged.Add(this, &Vant_GuideReadout::LanguageChanged);
}

void Vant_GuideReadout::OnDisable() {
    Vant_LocalizationManager::onLocalizationChanged.Remove(this, &Vant_GuideReadout::LanguageChanged);
}

void Vant_GuideReadout::Show(trayek::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void Vant_GuideReadout::LateUpdate() {
    Vant_RouteGuide* guide = Vant_RouteGuide::ForBus();
    const std::string name = guide ? guide->NextName() : std::string();
    if (trayek::GameObject* p = panel.Get(); p && p->activeSelf() != !name.empty())
        p->SetActive(!name.empty());
    // A missing guide also gives an empty name, so guide is not null below.
    if (name.empty()) return;
    Vant_HalteBehaviour* stop = guide->NextStop();
    Show(nextLabel.Get(), Caption(stop ? nextStopText : nextTerminalText, language_, name));
    const float d = guide->NextDistance();
    // 124 m reads "120 m" (12.4 rounds to 12, times 10); 1340 m reads "1.3 km".
    Show(distanceLabel.Get(), d >= 1000 ? fmt::format("{:.1f} km", d / 1000.0f)
                                        : fmt::format("{} m", int(std::lround(d / 10.0f)) * 10));
    Show(arrowLabel.Get(), Arrow(guide->NextBearing()));

    // At a stop: who waits there, then how many of them have got on.
    std::string boarding;
    if (stop && guide->atPlace()) {
        int placed = 0, aboard = 0;
        for (const auto& entry : stop->spawnedNPC) {
            Vant_PassengerBehaviour* p = entry.Get();
            if (!p || !p->gameObject().activeInHierarchy()) continue;
            ++placed;
            // A boarded passenger rides as its seat's child.
            if (p->transform().parent()) ++aboard;
        }
        // Five active passengers, three of them with a parent, read "3 of 5 aboard"; with none
        // seated yet, "5 waiting".
        if (placed > 0)
            boarding = aboard > 0 ? Caption(aboardText, language_, aboard, placed)
                                  : Caption(waitingText, language_, placed);
    }
    if (trayek::Text* label = boardingLabel.Get()) {
        Show(label, boarding);
        if (label->gameObject().activeSelf() != !boarding.empty())
            label->gameObject().SetActive(!boarding.empty());
    }
}
