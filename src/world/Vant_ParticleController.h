#pragma once
// A pooled particle effect (rain, bursts): holds its particle system and goes back to its pool
// when it is disabled.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"

class Vant_ParticleController : public trayek::Component {
public:
    trayek::Ref<trayek::ParticleSystem> particle;  // the particle system of its own object

    // Returns the effect to its pool.
    virtual void Disable();

protected:
    void Awake() override;
};
