/*
 * Registers the colour and hit switch that derived graphics have in common.
 */
#include "platform/ui/Graphic.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(Graphic, Component)
    .Field("color", &Graphic::color)
    .Field("raycastTarget", &Graphic::raycastTarget);

}  // namespace trayek
