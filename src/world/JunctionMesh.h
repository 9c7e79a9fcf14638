#pragma once
// Where city roads meet: the asphalt between the road ends and the pavement corners between each
// pair of neighbouring roads, with their kerbs and collision surfaces, built when it wakes.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class JunctionMesh : public trayek::Component {
public:
    std::vector<glm::vec3> points;  // the asphalt: a convex polygon, object-local, in order round it
    // Pavement corners, seven points each, object-local, round the corner: the first pavement's
    // inner end, the kerb corners of the two roads, the second pavement's inner end, its outer end,
    // the outer corner, the first pavement's outer end. The first three edges are kerbs facing the
    // road; every point can be seen from the outer corner, which also holds the outside of a bend.
    std::vector<glm::vec3> corners;
    float kerbHeight = 0.15f;
    std::shared_ptr<trayek::Material> roadMaterial;      // none: "Asphalt"
    std::shared_ptr<trayek::Material> pavementMaterial;  // none: "Pavement"

    void Build();

protected:
    void Awake() override;
};
