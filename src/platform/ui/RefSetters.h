#pragma once
// Setters through a scene's optional references: a reference that reads as none is skipped, so a
// template without that label or object still works.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <string>
#include <utility>
#include <vector>

namespace trayek {

inline void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get()) t->text = std::move(text);
}

inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* g = object.Get()) g->SetActive(active);
}

// Switches on the toggle at `index` of a list (out of range or none: nothing happens).
inline void TurnOn(const std::vector<Ref<Toggle>>& toggles, int index) {
    if (index < 0 || index >= static_cast<int>(toggles.size())) return;
    if (Toggle* t = toggles[static_cast<size_t>(index)].Get()) t->SetIsOn(true);
}

}  // namespace trayek
