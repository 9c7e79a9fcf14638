/*
 * Eases the emission rate towards a target: OnEnable aims at the full rate from zero, Disable aims
 * at zero, and Update does the moving and ends the fade.
 */
#include "world/Vant_RainParticleController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(Vant_RainParticleController, Vant_ParticleController)
    .Field("emissionRateLimit", &Vant_RainParticleController::emissionRateLimit)
    .Operation("Disable", &Vant_RainParticleController::Disable);

void Vant_RainParticleController::OnEnable() {
    if (trayek::ParticleSystem* p = particle.Get()) p->emission.rateOverTime = 0;
    speed = 0.2f;
    emissionRate = 0;
    targetRate = emissionRateLimit;
    isCalculate = true;
}

void Vant_RainParticleController::Disable() {
    targetRate = 0;
    speed = 0.6f;
    isCalculate = true;
}

void Vant_RainParticleController::Update() {
    if (!isCalculate) return;
    emissionRate += (targetRate - emissionRate) * std::clamp(trayek::Time::deltaTime() * speed, 0.0f, 1.0f);
    if (trayek::ParticleSystem* p = particle.Get()) p->emission.rateOverTime = emissionRate;
    // Each step covers only a share of the remaining gap, so a difference under 10 counts as
    // arrived; a fade-in to 500 stops once above 490.
    if (std::abs(emissionRate - targetRate) < 10) {
        isCalculate = false;
        // Names the base version on purpose: the override would just start the fade-out again.
        if (targetRate == 0) Vant_ParticleController::Disable();
    }
}
