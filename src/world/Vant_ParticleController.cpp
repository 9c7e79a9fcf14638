/*
 * Finds the particle system on its own object unless one was assigned, and hands the whole object
 * to the object pool on Disable, which a derived effect can override to delay the return.
 */
#include "world/Vant_ParticleController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "traffic/Vant_ObjectPool.h"

REGISTER_COMPONENT(Vant_ParticleController, trayek::Component)
    .Field("particle", &Vant_ParticleController::particle)
    .Operation("Disable", &Vant_ParticleController::Disable);

void Vant_ParticleController::Awake() {
    if (!particle) particle = trayek::Ref<trayek::ParticleSystem>(GetComponent<trayek::ParticleSystem>());
}

void Vant_ParticleController::Disable() { Vant_ObjectPool::Recycle(gameObject()); }
