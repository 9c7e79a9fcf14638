/*
 * Registers the two per-axis modes by name; the resizing they ask for happens in CanvasLayout's
 * OwnRect, which needs an enabled layout group on the same object.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"

namespace trayek {

REGISTER_ENUM(ContentSizeFitter::FitMode, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                           {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

REGISTER_COMPONENT(ContentSizeFitter, Component)
    .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
    .Field("verticalFit", &ContentSizeFitter::verticalFit);

}  // namespace trayek
