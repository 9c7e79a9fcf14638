/*
 * Picks a random tip shortly after the start and writes it to the label in the current language.
 * Only the index currentId is kept, and ShowTips looks the text up anew at each call. A language
 * change reaches ShowTips directly through the event added in OnEnable, so it swaps the wording
 * but not the tip.
 */
#include "engagement/Vant_TipsManager.h"

#include "engagement/Vant_LocalizationManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_TipsManager, trayek::Component)
    .Field("tipsEng", &Vant_TipsManager::tipsEng)
    .Field("tipsIndo", &Vant_TipsManager::tipsIndo)
    .Field("tipsGO", &Vant_TipsManager::tipsGO)
    .Field("tipsLabel", &Vant_TipsManager::tipsLabel)
    .Field("currentId", &Vant_TipsManager::currentId)
    .Operation("RandomTips", &Vant_TipsManager::RandomTips)
    .Operation("ShowTips", &Vant_TipsManager::ShowTips);

void Vant_TipsManager::Start() { Invoke("RandomTips", 0.5f); }

void Vant_TipsManager::OnEnable() {
    Vant_LocalizationManager::onLocalizationChanged.Add(this, &Vant_TipsManager::ShowTips);
}

void Vant_TipsManager::OnDisable() {
    Vant_LocalizationManager::onLocalizationChanged.Remove(this, &Vant_TipsManager::ShowTips);
}

void Vant_TipsManager::RandomTips() {
    // Only the tips both lists hold can be shown in either language.
    const int count = int(std::min(tipsEng.size(), tipsIndo.size()));
    if (tipsEng.size() != tipsIndo.size() && !warned_) {
        warned_ = true;
        Log::Error("Vant_TipsManager on \"{}\": {} English and {} Indonesian tips; showing the first {}",
                   gameObject().name, tipsEng.size(), tipsIndo.size(), count);
    }
    if (count == 0) return;
    int id = Random::Range(0, count);
    // A repeated draw moves on to the next tip and wraps at the end: with 5 tips and tip 4
    // showing, another 4 becomes (4 + 1) % 5 = 0. With a single tip the result stays 0.
    if (id == currentId) id = (id + 1) % count;
    currentId = id;
    ShowTips(Vant_LocalizationManager::Localization());
}

void Vant_TipsManager::ShowTips(int id) {
    // Language 1 reads the Indonesian list; every other id falls back to English.
    const std::vector<std::string>& tips = id == 1 ? tipsIndo : tipsEng;
    if (currentId < 0 || size_t(currentId) >= tips.size()) return;  // no tip picked yet
    if (Text* label = tipsLabel.Get()) label->text = "Tips: " + tips[size_t(currentId)];
    if (GameObject* panel = tipsGO.Get()) panel->SetActive(true);
}
