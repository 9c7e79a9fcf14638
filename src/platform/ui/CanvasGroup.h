#pragma once
// A group of widgets (the object and everything below it) with a common opacity, a common
// "can be used" switch and a switch for whether they catch pointer hits. Nested groups multiply
// their opacities and all must allow use, unless a group ignores the groups above it. A disabled
// group component counts for nothing.
#include "platform/engine/Component.h"

namespace trayek {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    // False: hits pass through every widget of the group to what lies below.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Over the groups on `object` and its parents: the product of their opacities (each taken
    // within [0, 1]) and whether they all allow use / catch hits.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace trayek
