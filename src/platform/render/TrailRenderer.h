#pragma once
// A ribbon left behind a moving object: a point is dropped whenever the object has moved
// minVertexDistance since the last one, and each point fades out `time` seconds after it was
// dropped. Width and colour run from the newest point (start) to the oldest (end).
#include "platform/engine/Color.h"
#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class TrailRenderer final : public Renderer {
public:
    float time = 5;  // seconds a point lasts
    float minVertexDistance = 0.1f;
    float startWidth = 1;
    float endWidth = 0;
    Color startColor = Color::white;
    Color endColor = Color::white.WithAlpha(0);
    bool emitting = true;

    struct Point {
        glm::vec3 position;
        float birthTime;
    };

    TrailRenderer() : Renderer(Kind::Trail) {}
    TrailRenderer(const TrailRenderer&) = default;

    // Oldest first, world space.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return int(points_.size()); }
    glm::vec3 GetPosition(int index) const;
    void Clear() { points_.clear(); }

    Bounds bounds() const override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    std::vector<Point> points_;
};

}  // namespace trayek
