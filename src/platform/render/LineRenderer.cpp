/*
 * Edits a line's points and turns them into world positions and a bounding box. WorldPosition
 * reads through GetPosition and bounds goes through WorldPosition, so the space of the line is
 * settled in one place.
 */
#include "platform/render/LineRenderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(LineRenderer, Renderer)
    .Field("positions", &LineRenderer::positions)
    .Field("startWidth", &LineRenderer::startWidth)
    .Field("endWidth", &LineRenderer::endWidth)
    .Field("widthMultiplier", &LineRenderer::widthMultiplier)
    .Field("startColor", &LineRenderer::startColor)
    .Field("endColor", &LineRenderer::endColor)
    .Field("useWorldSpace", &LineRenderer::useWorldSpace)
    .Field("loop", &LineRenderer::loop);

// A negative count empties the line; points below the new count keep their values.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(size_t(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("Line \"{}\" has {} points; point {} not set", gameObject().name, positionCount(), index);
        return;
    }
    positions[size_t(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[size_t(index)] : glm::vec3(0.0f);
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
    glm::vec3 p = GetPosition(index);
    // An index outside the line arrives here as zero, which in object space becomes the object's
    // own origin.
    return useWorldSpace ? p : Mathf::MultiplyPoint(localToWorldMatrix(), p);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Renderer::bounds();
    Bounds b(WorldPosition(0), glm::vec3(0.0f));
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
    // Grows the box by the wider end's full width, half on each side: widths 0.2 and 0.5 with
    // multiplier 2 add 1 to each dimension.
    b.size += glm::vec3(std::max(std::abs(startWidth), std::abs(endWidth)) * std::abs(widthMultiplier));
    return b;
}

}  // namespace trayek
