/*
 * Stamps each panel from one shared counter as it is enabled, so later means larger and 0 means
 * not yet enabled.
 */
#include "platform/ui/FocusScope.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

namespace {
uint64_t shownCounter = 0;
}

REGISTER_COMPONENT(FocusScope, Component)
    .Field("defaultButton", &FocusScope::defaultButton)
    .Field("backButton", &FocusScope::backButton)
    .Field("modal", &FocusScope::modal);

void FocusScope::OnEnable() { shownOrder_ = ++shownCounter; }

}  // namespace trayek
