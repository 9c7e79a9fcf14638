/*
 * Moves a barrier between a lowered and a raised position according to ray tests made on each
 * physics step. FixedUpdate acts on isOpen and isProcess: closed, it casts one ray and passes a
 * hit to ProcessGate, which schedules OpenGate; open, it casts two tilted rays and calls CloseGate
 * once hasPassed is set. ProcessGate, ClosingGate and CheckingGate are virtual, so a derived gate
 * can change what a hit leads to while the sensing stays here. Start has to run first, because it
 * records both positions and builds the layer mask.
 */
#include "roads/Vant_StopGate.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/physics/Physics.h"

REGISTER_COMPONENT(Vant_StopGate, trayek::Component)
    .Field("gate", &Vant_StopGate::gate)
    .Field("pivot", &Vant_StopGate::pivot)
    .Field("vehicleLayers", &Vant_StopGate::vehicleLayers)
    .Field("closeDurationMin", &Vant_StopGate::closeDurationMin)
    .Field("closeDurationMax", &Vant_StopGate::closeDurationMax)
    .Field("closeRayLength", &Vant_StopGate::closeRayLength)
    .Field("openRayLength", &Vant_StopGate::openRayLength)
    .Field("openRayDegree1", &Vant_StopGate::openRayDegree1)
    .Field("openRayDegree2", &Vant_StopGate::openRayDegree2)
    .Field("isOpen", &Vant_StopGate::isOpen)
    .Field("isProcess", &Vant_StopGate::isProcess)
    .Field("hasPassed", &Vant_StopGate::hasPassed)
    .Operation("CheckingGate", &Vant_StopGate::CheckingGate)
    .Operation("OpenGate", &Vant_StopGate::OpenGate)
    .Operation("CloseGate", &Vant_StopGate::CloseGate);

void Vant_StopGate::Start() {
    if (trayek::GameObject* g = gate.Get()) {
        // The barrier must stand closed in the scene, since its position at this moment becomes
        // the closed one.
        closePos = g->transform().position();
    } else {
        trayek::Log::Error("{} \"{}\": gate (the barrier) is not set",
                           Type() ? Type()->name : "Vant_StopGate", gameObject().name);
    }
    // The lift is along world up: a barrier closed at height 1 opens to height 6.
    openPos = closePos + glm::vec3(0, 5, 0);
    if (!pivot)
        trayek::Log::Error("{} \"{}\": pivot is not set; the gate senses nothing",
                           Type() ? Type()->name : "Vant_StopGate", gameObject().name);
    if (!vehicleLayers.empty()) {
        // Named layers replace the all-layers mask, so a list holding nothing but unknown names
        // leaves a mask of 0.
        mask_ = 0;
        for (const std::string& name : vehicleLayers) {
            if (trayek::LayerMask::NameToLayer(name) < 0)
                trayek::Log::Error("{} \"{}\": vehicleLayers names an unknown layer \"{}\"",
                                   Type() ? Type()->name : "Vant_StopGate", gameObject().name, name);
            else
                mask_ |= trayek::LayerMask::MaskOf(name);
        }
    }
}

void Vant_StopGate::FixedUpdate() {
    // Without this return, a vehicle standing before the gate would schedule another opening on
    // each step of the wait.
    if (isProcess) return;
    trayek::Transform* p = pivot.Get();
    if (!p) return;
    const glm::vec3 o = p->position();
    trayek::RaycastHit hit;
    if (isOpen) {
        hasPassed = false;
        const glm::vec3 d = p->TransformDirection(trayek::Mathf::Down);
        const glm::vec3 a = trayek::Mathf::AngleAxis(openRayDegree1, transform().right()) * d;
        // With the default angles, ray A leans 45 degrees from the pivot's down direction and ray
        // B points straight down it. A hit on A with a miss on B means something is beside the
        // pivot but nothing is under it.
        if (!trayek::Physics::Raycast(o, a, hit, openRayLength, mask_, trayek::QueryTriggers::Ignore)) {
            CheckingGate();
        } else {
            const glm::vec3 b = trayek::Mathf::AngleAxis(openRayDegree2, transform().forward()) * d;
            trayek::RaycastHit under;
            if (!trayek::Physics::Raycast(o, b, under, openRayLength, mask_, trayek::QueryTriggers::Ignore))
                ClosingGate(hit);
        }
        // Tested after both branches, because an override of CheckingGate can set the flag as well
        // as ClosingGate.
        if (hasPassed) CloseGate();
        return;
    }
    const glm::vec3 c = -p->TransformDirection(trayek::Mathf::Forward);
    if (trayek::Physics::Raycast(o, c, hit, closeRayLength, mask_, trayek::QueryTriggers::Ignore))
        ProcessGate(hit);
}

void Vant_StopGate::ProcessGate(const trayek::RaycastHit& hit) {
    (void)hit;
    isProcess = true;
    Invoke("OpenGate", trayek::Random::Range(closeDurationMin, closeDurationMax));
}

void Vant_StopGate::ClosingGate(const trayek::RaycastHit& hit) {
    (void)hit;
    hasPassed = true;
}

// A plain gate has nothing to do when ray A is clear; Vant_TollGate overrides this to finish the
// bus's passage.
void Vant_StopGate::CheckingGate() {}

void Vant_StopGate::OpenGate() {
    isOpen = true;
    isProcess = false;
    if (trayek::GameObject* g = gate.Get()) g->transform().SetPosition(openPos);
}

void Vant_StopGate::CloseGate() {
    isOpen = false;
    isProcess = false;
    if (trayek::GameObject* g = gate.Get()) g->transform().SetPosition(closePos);
}
