#include "traffic/Vant_AIRecycleDistance.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace {
constexpr float kHeadway = 3;  // m a car must move to count as getting on
}  // namespace

REGISTER_COMPONENT(Vant_AIRecycleDistance, trayek::Component)
    .Field("farDistance", &Vant_AIRecycleDistance::farDistance)
    .Field("recycleDelay", &Vant_AIRecycleDistance::recycleDelay)
    .Field("stuckTime", &Vant_AIRecycleDistance::stuckTime)
    .Field("stuckDistance", &Vant_AIRecycleDistance::stuckDistance)
    .Field("checkInterval", &Vant_AIRecycleDistance::checkInterval)
    .Operation("Check", &Vant_AIRecycleDistance::Check);

// Each life starts afresh; the checks of many cars are spread over the interval.
void Vant_AIRecycleDistance::OnEnable() {
    far_ = false;
    stillFor_ = 0;
    anchor_ = transform().position();
    const float interval = std::max(checkInterval, 0.05f);
    InvokeRepeating("Check", trayek::Random::Range(0.0f, interval), interval);
}

void Vant_AIRecycleDistance::OnDisable() { CancelInvoke("Check"); }

void Vant_AIRecycleDistance::Check() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) return;
    const glm::vec3 here = transform().position();
    const float d = glm::distance(here, bus->transform().position());
    // Rocking to and fro against a kerb is no headway: only distance made counts.
    if (glm::distance(here, anchor_) > kHeadway) {
        anchor_ = here;
        stillFor_ = 0;
    } else {
        stillFor_ += checkInterval;
    }
    const bool stuck = stillFor_ >= stuckTime && d > stuckDistance;
    const bool out = d > farDistance || stuck;
    if (out == far_) return;
    far_ = out;
    if (out)
        gameObject().SendMessage("StartRecycle", stuck ? 0.0f : recycleDelay);
    else
        gameObject().SendMessage("CancelRecycle");
}
