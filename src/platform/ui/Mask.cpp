/*
 * Registers Mask as a component with its one field, showMaskGraphic.
 */
#include "platform/ui/Mask.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(Mask, Component).Field("showMaskGraphic", &Mask::showMaskGraphic);

}  // namespace trayek
