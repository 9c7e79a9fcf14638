/*
 * Works out a widget's usability and tint from its current state at each call, with nothing
 * cached, so a change in a canvas group above shows at the next query.
 */
#include "platform/ui/Selectable.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace trayek {

REGISTER_COMPONENT(Selectable, Component)
    .Field("interactable", &Selectable::interactable)
    .Field("targetGraphic", &Selectable::targetGraphic)
    .Field("normalColor", &Selectable::normalColor)
    .Field("pressedColor", &Selectable::pressedColor)
    .Field("disabledColor", &Selectable::disabledColor);

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

bool Selectable::IsUsable() const {
    return enabled() && gameObject().activeInHierarchy() && IsInteractable();
}

// Disabled is tested before pressed, so a widget blocked while it is held down takes the disabled
// colour.
Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

Graphic* Selectable::TintTarget() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

}  // namespace trayek
