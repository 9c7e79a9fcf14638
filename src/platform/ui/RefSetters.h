#pragma once
// Setters through a scene's optional references: a reference that reads as none is skipped, so a
// template without that label or object still works.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <string>
#include <utility>

namespace trayek {

inline void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get()) t->text = std::move(text);
}

inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* g = object.Get()) g->SetActive(active);
}

}  // namespace trayek
