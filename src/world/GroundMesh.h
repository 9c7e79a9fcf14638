#pragma once
// The open ground of a city map: a flat grid of cells, drawn and felt, built when it wakes. The
// collision surface is cut into cells because wheel rays lose precision against one huge face.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>

class GroundMesh : public trayek::Component {
public:
    glm::vec2 size{500.0f, 500.0f};  // x and z extent, centred on the object
    float cell = 50;
    std::shared_ptr<trayek::Material> material;  // none: "Grass"

    void Build();

protected:
    void Awake() override;
};
