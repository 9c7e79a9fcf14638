/*
 * Registers Button's field and operation by name, and lets Click reach onClick only while
 * IsUsable() holds.
 */
#include "platform/ui/Button.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(Button, Selectable).Field("onClick", &Button::onClick).Operation("Click", &Button::Click);

void Button::Click() {
    if (!IsUsable()) return;
    onClick.Invoke();
}

}  // namespace trayek
