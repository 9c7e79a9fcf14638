/*
 * Sends a vehicle back to its start waypoint by two paths that meet in Recycling: the delayed call
 * set by StartRecycle, and the repeating CheckRange, which calls it directly. Recycling either
 * places the vehicle or queues itself again while the bus is too near the start. As long as such a
 * call is pending, CheckRange stands back, so the two paths do not overlap.
 */
#include "traffic/Vant_ReturnToStart.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "traffic/Vant_SpawnSphere.h"

#include <glm/glm.hpp>

REGISTER_COMPONENT(Vant_ReturnToStart, trayek::Component)
    .Field("home", &Vant_ReturnToStart::home)
    .Field("minDistance", &Vant_ReturnToStart::minDistance)
    .Field("retryDelay", &Vant_ReturnToStart::retryDelay)
    .Field("range", &Vant_ReturnToStart::range)
    .Field("stuckTime", &Vant_ReturnToStart::stuckTime)
    .Operation("StartRecycle", &Vant_ReturnToStart::StartRecycle)
    .Operation("CancelRecycle", &Vant_ReturnToStart::CancelRecycle)
    .Operation("Recycling", &Vant_ReturnToStart::Recycling)
    .Operation("CheckRange", &Vant_ReturnToStart::CheckRange);

namespace {
constexpr float kRangeCheck = 1;  // s between looks at how far it has wandered
constexpr float kHeadway = 3;     // m it must move to count as getting on
}  // namespace

void Vant_ReturnToStart::OnEnable() {
    anchor_ = transform().position();
    stillFor_ = 0;
    if (range > 0 || stuckTime > 0) InvokeRepeating("CheckRange", kRangeCheck, kRangeCheck);
}

void Vant_ReturnToStart::OnDisable() { CancelInvoke("CheckRange"); }

void Vant_ReturnToStart::CheckRange() {
    const Vant_Waypoint* start = home.Get();
    if (!start || IsInvoking("Recycling")) return;
    const glm::vec3 here = transform().position();
    // Measured from the last anchor, not from the last look, so slow crawling adds up: at 1 m/s
    // the fourth look finds 4 m and resets the count.
    if (glm::distance(here, anchor_) > kHeadway) {
        anchor_ = here;
        stillFor_ = 0;
    } else {
        stillFor_ += kRangeCheck;
    }
    const bool strayed = range > 0 && glm::distance(here, start->transform().position()) > range;
    const bool stuck = stuckTime > 0 && stillFor_ >= stuckTime;
    if (!strayed && !stuck) return;
    stillFor_ = 0;
    Recycling();
}

void Vant_ReturnToStart::StartRecycle(float d) {
    // Leaves one pending call at most, with the newest delay.
    CancelInvoke("Recycling");
    Invoke("Recycling", d);
}

void Vant_ReturnToStart::CancelRecycle() { CancelInvoke("Recycling"); }

void Vant_ReturnToStart::Recycling() {
    Vant_Waypoint* start = home.Get();
    Vant_Waypoint* next = start ? start->Next() : nullptr;
    // Without a live successor there is no direction to face, so the return ends here with no
    // retry.
    if (!next) return;
    // Not back where the player would see it appear.
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get())
        if (glm::distance(bus->transform().position(), start->transform().position()) < minDistance) {
            Invoke("Recycling", retryDelay);
            return;
        }
    Vant_SpawnSphere::PlaceCar(gameObject(), start->transform(), *next);
    anchor_ = start->transform().position();
}
