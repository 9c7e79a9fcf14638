/*
 * Registers the row layout, adding no fields to those of LinearLayoutGroup.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(HorizontalLayoutGroup, LinearLayoutGroup);

}  // namespace trayek
