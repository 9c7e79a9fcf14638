/*
 * Combines the enabled canvas groups on an object and its ancestors into one alpha and two flags,
 * worked out afresh on each call; with no group in reach they are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace trayek {

REGISTER_COMPONENT(CanvasGroup, Component)
    .Field("alpha", &CanvasGroup::alpha)
    .Field("interactable", &CanvasGroup::interactable)
    .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
    .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

namespace {
// Calls f(group) for each enabled group from `object` upwards, up to and including the first
// that ignores the groups above it.
template <typename F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            // A disabled group adds nothing, and its ignoreParentGroups does not stop the walk
            // either.
            if (!g || !g->enabled()) continue;
            f(*g);
            // Returning here also skips any later group on the same object.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    // Alphas multiply, each held to 0 to 1 first: 0.5 under 0.5 gives 0.25, and 1.5 counts as 1. A
    // NaN fails the comparison and counts as 0.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha > 0 ? std::min(g.alpha, 1.0f) : 0.0f; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool ok = true;
    // One false group is enough; a group further up cannot turn the result back to true.
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace trayek
