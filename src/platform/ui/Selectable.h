#pragma once
// The common part of the widgets a player uses (buttons, toggles, sliders, input fields): whether
// it can be used now, and the tint of its target graphic for its state. A widget can be used when
// its object is active in the hierarchy, the component is enabled, it is interactable and every
// canvas group above it allows use.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace trayek {

class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic tinted by state; none: the graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable and allowed by the canvas groups above.
    bool IsInteractable() const;
    // Usable now: active, enabled and interactable.
    bool IsUsable() const;
    // Held down by a pointer: between OnPointerDown and OnPointerUp, which WidgetInput calls.
    bool isPressed() const { return pressCount_ > 0; }
    void OnPointerDown() { ++pressCount_; }
    void OnPointerUp() {
        if (pressCount_ > 0) --pressCount_;
    }
    // The tint for the current state.
    Color CurrentTint() const;
    // The graphic the tint applies to.
    Graphic* TintTarget() const;

    // What a pointer click on the widget does; each widget checks IsUsable itself.
    virtual void Click() {}

private:
    int pressCount_ = 0;
};

}  // namespace trayek
