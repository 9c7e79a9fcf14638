/*
 * Records where the object has been as a list of timed points, oldest first. LateUpdate drops
 * expired points and then may add one at the current position; bounds and GetPosition read what
 * remains.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(TrailRenderer, Renderer)
    .Field("time", &TrailRenderer::time)
    .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
    .Field("startWidth", &TrailRenderer::startWidth)
    .Field("endWidth", &TrailRenderer::endWidth)
    .Field("startColor", &TrailRenderer::startColor)
    .Field("endColor", &TrailRenderer::endColor)
    .Field("emitting", &TrailRenderer::emitting);

glm::vec3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[size_t(index)].position : glm::vec3(0.0f);
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Points are oldest first, so the expired ones are a prefix: one erase per frame.
    auto firstLive = std::find_if(points_.begin(), points_.end(),
                                  [&](const Point& p) { return now - p.birthTime < time; });
    points_.erase(points_.begin(), firstLive);
    // Stops only after the expiry above, so a trail that no longer emits still runs out.
    if (!emitting) return;
    glm::vec3 here = transform().position();
    // Distance is measured from the last stored point, so slow movement adds up until it earns a
    // new one. An empty trail takes a point at once, even at rest.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    // Otherwise a trail enabled again elsewhere could join its old points to the new place.
    points_.clear();
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Renderer::bounds();
    // Starts at a real point, since a default box could pull in a place the trail never touched.
    Bounds b(points_.front().position, glm::vec3(0.0f));
    for (const Point& p : points_) b.Encapsulate(p.position);
    // Widens each axis by the larger end width, half on either side: a width of 0.4 adds 0.2
    // around the points.
    b.size += glm::vec3(std::max(std::abs(startWidth), std::abs(endWidth)));
    return b;
}

}  // namespace trayek
