/*
 * Registers the projector's settings by name and holds no logic of its own. All eight members the
 * class declares are listed, and a new one needs its own line here.
 */
#include "platform/render/Projector.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderWorld.h"

namespace trayek {

REGISTER_COMPONENT(Projector, Component)
    .Field("nearClipPlane", &Projector::nearClipPlane)
    .Field("farClipPlane", &Projector::farClipPlane)
    .Field("fieldOfView", &Projector::fieldOfView)
    .Field("aspectRatio", &Projector::aspectRatio)
    .Field("orthographic", &Projector::orthographic)
    .Field("orthographicSize", &Projector::orthographicSize)
    .Field("material", &Projector::material)
    .Field("ignoreLayers", &Projector::ignoreLayers);

}  // namespace trayek
