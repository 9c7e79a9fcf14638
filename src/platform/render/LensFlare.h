#pragma once
// A glare drawn on screen where a bright light is seen (lamp posts, head lights). The occlusion
// system switches it off while its light is out of view or behind something.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/RenderListed.h"

#include <string>

namespace trayek {

class LensFlare final : public RenderListed<LensFlare> {
public:
    float brightness = 1;
    Color color = Color::white;
    float fadeSpeed = 3;  // how fast it fades in and out, per second
    std::string flare;    // the glare picture's content path

    LensFlare() = default;
    LensFlare(const LensFlare&) = default;
};

}  // namespace trayek
