/*
 * Registers MeshFilter with mesh as its one named field.
 */
#include "platform/render/MeshFilter.h"

#include "platform/data/ComponentRegistry.h"

namespace trayek {

REGISTER_COMPONENT(MeshFilter, Component).Field("mesh", &MeshFilter::mesh);

}  // namespace trayek
