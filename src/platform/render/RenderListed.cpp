/*
 * Lists a component in the render world when it is enabled and takes it out when disabled, through
 * the slot the component keeps.
 */
#include "platform/render/RenderListed.h"

#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderWorld.h"

namespace trayek {

template <typename T>
void RenderListed<T>::OnEnable() {
    RenderWorld::Get().Add(static_cast<T&>(*this), slot_);
}

template <typename T>
void RenderListed<T>::OnDisable() {
    RenderWorld::Get().Remove(static_cast<T&>(*this), slot_);
}

// The template bodies live here, so a new kind needs its own line to link.
template class RenderListed<Camera>;
template class RenderListed<LensFlare>;
template class RenderListed<Light>;
template class RenderListed<Projector>;

}  // namespace trayek
