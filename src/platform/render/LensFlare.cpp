/*
 * Registers the lens flare component and ties its settings to the field names by which they are
 * known.
 */
#include "platform/render/LensFlare.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderWorld.h"

namespace trayek {

REGISTER_COMPONENT(LensFlare, Component)
    .Field("brightness", &LensFlare::brightness)
    .Field("color", &LensFlare::color)
    .Field("fadeSpeed", &LensFlare::fadeSpeed)
    .Field("flare", &LensFlare::flare);

}  // namespace trayek
