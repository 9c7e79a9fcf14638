/*
 * Counts the pointers holding the widget, updating the count before the event so that listeners
 * see the new state.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(EventTrigger, Component)
    .Field("onPointerDown", &EventTrigger::onPointerDown)
    .Field("onPointerUp", &EventTrigger::onPointerUp);

void EventTrigger::OnPointerDown() {
    ++pressCount_;
    onPointerDown.Invoke();
}

void EventTrigger::OnPointerUp() {
    // An unmatched release leaves the count at 0 but still raises its event.
    if (pressCount_ > 0) --pressCount_;
    onPointerUp.Invoke();
}

}  // namespace trayek
