#pragma once
// A stretch of city road built from a few numbers when it wakes: the asphalt along a polyline with
// its lane markings, a raised pavement on each side with its kerb, and the collision surfaces for
// both. Map files stay small because they only carry the polyline and the widths.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class RoadMesh : public trayek::Component {
public:
    std::vector<glm::vec3> points;  // centre line, object-local, at least two points
    float width = 7;                // asphalt, kerb to kerb
    int lanes = 2;                  // both directions together; half of them run each way
    float pavementWidth = 3;        // each side; 0 for none
    float kerbHeight = 0.15f;
    // Where each pavement starts later or ends earlier than the asphalt, in metres along the road:
    // start-left, start-right, end-left, end-right (left as seen from the first point).
    glm::vec4 pavementTrim{0.0f};
    std::shared_ptr<trayek::Material> roadMaterial;      // none: "Asphalt"
    std::shared_ptr<trayek::Material> pavementMaterial;  // none: "Pavement"
    std::shared_ptr<trayek::Material> markingMaterial;   // none: "Marking"

    // The centre-line length.
    float Length() const;
    // Builds the meshes and colliders again from the fields (done once when the road wakes).
    void Build();

protected:
    void Awake() override;
};
