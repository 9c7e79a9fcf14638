#pragma once
// Throws its material onto the surfaces in a frustum in front of it, like a slide projector:
// the head-light beams on the road. farClipPlane is the beam's reach.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/RenderListed.h"

#include <memory>

namespace trayek {

class Projector final : public RenderListed<Projector> {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;  // degrees, vertical
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    std::shared_ptr<Material> material;
    int ignoreLayers = 0;  // layers it does not paint

    Projector() = default;
    Projector(const Projector&) = default;
};

}  // namespace trayek
