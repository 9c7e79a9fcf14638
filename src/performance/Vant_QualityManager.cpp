/*
 * Turns a quality choice into an engine level and the active state of three object groups.
 * Activation applies the stored choice first and then starts listening, so a later announcement
 * runs through the same CheckQuality. The group switches are registered as operations of their
 * own; used alone, they leave the engine level as it is.
 */
#include "performance/Vant_QualityManager.h"

#include "core/Vant_EasySaveManager.h"
#include "ui/Vant_UIManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/QualitySettings.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_QualityManager, trayek::Component)
    .Field("mediumObjectContainer", &Vant_QualityManager::mediumObjectContainer)
    .Field("highObjectContainer", &Vant_QualityManager::highObjectContainer)
    .Field("lowOnly", &Vant_QualityManager::lowOnly)
    .Operation("CheckQuality", &Vant_QualityManager::CheckQuality)
    .Operation("ActivateLowOnly", &Vant_QualityManager::ActivateLowOnly)
    .Operation("ActivateMedium", &Vant_QualityManager::ActivateMedium)
    .Operation("ActivateHigh", &Vant_QualityManager::ActivateHigh);

namespace {
// Objects of a group that were destroyed (their map unloaded) are skipped.
void SetGroupActive(const std::vector<trayek::Ref<trayek::GameObject>>& group, bool value) {
    for (const trayek::Ref<trayek::GameObject>& object : group)
        if (trayek::GameObject* o = object.Get()) o->SetActive(value);
}
}  // namespace

void Vant_QualityManager::OnEnable() {
    CheckQuality(Vant_EasySaveManager::Quality());
    Vant_UIManager::OnQualitySet.Add(this, &Vant_QualityManager::CheckQuality);
}

// An inactive manager misses the choices announced meanwhile; the next OnEnable catches up by
// reading the stored one.
void Vant_QualityManager::OnDisable() {
    Vant_UIManager::OnQualitySet.Remove(this, &Vant_QualityManager::CheckQuality);
}

// With 6 levels top is 5, so low gives 0, medium 5 / 2 = 2 and high 5. A count of 1, 0 or less
// makes top 0, and every choice then gives level 0.
int Vant_QualityManager::EngineLevelFor(int q, int levels) {
    const int top = std::max(levels, 1) - 1;
    if (q == 2) return top;
    if (q == 1) return top / 2;
    return 0;
}

void Vant_QualityManager::CheckQuality(int q) {
    // The renderer draws at the chosen level; the adaptive quality starts its steps from it.
    trayek::QualitySettings::SetQualityLevel(EngineLevelFor(q, trayek::QualitySettings::count()));
    if (q == 1) {
        ActivateMedium(true);
        ActivateHigh(false);
    } else if (q == 2) {
        ActivateMedium(true);
        ActivateHigh(true);
    } else {
        // Any value but 1 and 2 ends here, in step with EngineLevelFor, which gives it level 0.
        ActivateLowOnly(true);
        ActivateMedium(false);
        ActivateHigh(false);
    }
}

void Vant_QualityManager::ActivateLowOnly(bool value) { SetGroupActive(lowOnly, value); }
void Vant_QualityManager::ActivateMedium(bool value) { SetGroupActive(mediumObjectContainer, value); }
void Vant_QualityManager::ActivateHigh(bool value) { SetGroupActive(highObjectContainer, value); }
