/*
 * Two coroutines share the work. Retarget picks a point up to 3 units off on x and on z, then
 * waits 3 to 6 seconds; Move closes in on the current point and ends within 0.05 of it.
 */
#include "world/Vant_AutoMovimientoMedusa.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_AutoMovimientoMedusa, Component)
    .Field("smoothing", &Vant_AutoMovimientoMedusa::smoothing);

void Vant_AutoMovimientoMedusa::SetTarget(const glm::vec3& value) {
    autotarget = value;
    // Without this stop, each new target would add one more Move pulling at the same position.
    StopCoroutine(moving);
    moving = StartCoroutine(Move());
}

void Vant_AutoMovimientoMedusa::Start() {
    SetTarget(transform().position());
    StartCoroutine(Retarget());
}

Routine Vant_AutoMovimientoMedusa::Retarget() {
    while (enabled()) {
        SetTarget(transform().position() +
                  glm::vec3(Random::Range(-3.0f, 3.0f), 0, Random::Range(-3.0f, 3.0f)));
        co_await Wait(Random::Range(3.0f, 6.0f));
    }
}

Routine Vant_AutoMovimientoMedusa::Move() {
    while (glm::length(autotarget - transform().position()) > 0.05f) {
        glm::vec3 p = transform().position();
        // At smoothing 1, a 0.02 s frame covers 2% of the gap; the clamp stops a long frame from
        // overshooting.
        transform().SetPosition(p + (autotarget - p) * std::clamp(smoothing * Time::deltaTime(), 0.0f, 1.0f));
        co_await NextFrame();
    }
}
