#pragma once
// A dome of the sky round the viewer, built when it wakes: stars as small specks scattered over
// the upper half of a sphere, or clouds as flat ragged puffs in a band above the horizon. Every
// face looks inward, at the dome's centre, where the day-night cycle keeps the viewer. The dome's
// own forward axis points at the zenith, so turning it about that axis wheels the sky round.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

class SkyDomeMesh : public trayek::Component {
public:
    std::string kind = "Stars";  // "Stars" or "Clouds"
    int count = 300;             // specks or puffs
    float radius = 220;          // m
    int seed = 1;                // the same seed draws the same sky
    std::shared_ptr<trayek::Material> material;

    void Build();

protected:
    void Awake() override;
};
