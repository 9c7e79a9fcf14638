#pragma once
// A polyline drawn as a flat ribbon facing the camera: its points (in the world, or in the
// object's own space), a width that runs from start to end, and a colour that does too.
#include "platform/engine/Color.h"
#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class LineRenderer final : public Renderer {
public:
    std::vector<glm::vec3> positions;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white;
    Color endColor = Color::white;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first

    LineRenderer() : Renderer(Kind::Line) {}
    LineRenderer(const LineRenderer&) = default;

    int positionCount() const { return int(positions.size()); }
    // New points start at the origin; keeping the capacity, so a line that grows and shrinks
    // allocates only while it reaches new lengths.
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& position);  // an index outside the line is ignored
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
    // A point in the world, whatever the space of the line.
    glm::vec3 WorldPosition(int index) const;
    float WidthAt(float t) const { return (startWidth + (endWidth - startWidth) * t) * widthMultiplier; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

    Bounds bounds() const override;
};

}  // namespace trayek
