/*
 * Registers the vertical layout group as a component derived from LinearLayoutGroup.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(VerticalLayoutGroup, LinearLayoutGroup);

}  // namespace trayek
