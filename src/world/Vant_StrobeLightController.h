#pragma once
// The strobe lights of a bus, drawn as coloured particles placed on the body. The strobe
// animations' key frames light and hide them per side and change their colours.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Gradient.h"
#include "platform/render/Particle.h"
#include "platform/render/ParticleSystem.h"
#include "world/Vant_ParticleDecalData.h"
#include "world/Vant_eStrobeSide.h"

#include <vector>

class Vant_StrobeLightController : public trayek::Component {
public:
    std::vector<Vant_ParticleDecalData> decalData;  // first half left, second half right
    trayek::Gradient colorGradient;
    int maxDecal = 6;
    trayek::Ref<trayek::ParticleSystem> strobeParticleSystem;
    std::vector<trayek::Particle> particles;

    void DisplayParticle(int side);
    void DisplayParticle(Vant_eStrobeSide side) { DisplayParticle(int(side)); }
    void HideParticle(int side);
    void HideAllParticle();
    void RandomColor();
    void UniformRandomColor();
    void ChangeColor(const trayek::Color& color);
    void Mirror();

protected:
    void Awake() override;
};
