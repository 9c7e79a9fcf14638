#pragma once
// A rising, spreading smoke trail drawn as a line: a new point is born at the emitter every
// `updateSpeed` seconds, older points drift up and apart, and the oldest falls off the end.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Vant_LineRenderSmoke : public trayek::Component {
public:
    int numberOfPoints = 10;
    float updateSpeed = 0.25f;  // seconds between new points
    float riseSpeed = 0.25f;    // m/s
    float spread = 0.2f;

    int currentNumberOfPoints = 2;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> directions;
    float timeSinceUpdate = 0;
    bool allPointsAdded = false;
    trayek::Ref<trayek::LineRenderer> line;
    std::shared_ptr<trayek::Material> lineMaterial;
    float lineSegment = 0;

    glm::vec3 RandomDirection();

protected:
    void Start() override;
    void Update() override;

private:
    // The smoke draws from its own stream, seeded by its creation order, so a puff of smoke never
    // shifts the game's own random draws (traffic, passengers).
    float NextFloat(float a, float b);
    uint64_t rng_ = 0;
};
