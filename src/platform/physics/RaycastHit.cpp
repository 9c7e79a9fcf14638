/*
 * Resolves a hit to its body object's transform, null without one.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/engine/GameObject.h"

namespace trayek {

Transform* RaycastHit::transform() const { return bodyObject ? &bodyObject->transform() : nullptr; }

}  // namespace trayek
