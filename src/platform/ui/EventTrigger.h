#pragma once
// Press and release reports for widgets that are held rather than clicked (pedals, steering
// buttons, touch areas). Each pointer that goes down on the widget raises onPointerDown, and its
// release raises onPointerUp wherever the pointer is by then; the widget counts as pressed while
// any pointer holds it.
#include "platform/engine/Component.h"
#include "platform/engine/SceneEvent.h"

namespace trayek {

class EventTrigger : public Component {
public:
    SceneEvent onPointerDown;
    SceneEvent onPointerUp;

    bool pressed() const { return pressCount_ > 0; }

    // Called by WidgetInput (and by tests standing in for it).
    void OnPointerDown();
    void OnPointerUp();

private:
    int pressCount_ = 0;
};

}  // namespace trayek
