#include "traffic/Vant_AIRecycleDistance.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "traffic/Vant_AIWheelDrive.h"
#include "traffic/Vant_MarvoBusAI.h"
#include "world/JunctionMesh.h"

#include <cmath>

namespace {
constexpr float kHeadway = 3;       // m a car must move to count as getting on
constexpr float kLostCos = -0.64f;  // cosine of 130 degrees: the waypoint lies behind the car
constexpr float kBusAhead = 10;     // m ahead of a car's middle where the player's bus blocks it
constexpr float kAcrossCos = 0.9f;  // the bus heads more than 25 degrees off the car's way
}  // namespace

REGISTER_COMPONENT(Vant_AIRecycleDistance, trayek::Component)
    .Field("farDistance", &Vant_AIRecycleDistance::farDistance)
    .Field("recycleDelay", &Vant_AIRecycleDistance::recycleDelay)
    .Field("stuckTime", &Vant_AIRecycleDistance::stuckTime)
    .Field("stuckDistance", &Vant_AIRecycleDistance::stuckDistance)
    .Field("checkInterval", &Vant_AIRecycleDistance::checkInterval)
    .Field("offRoadTime", &Vant_AIRecycleDistance::offRoadTime)
    .Field("lostTime", &Vant_AIRecycleDistance::lostTime)
    .Field("junctionTime", &Vant_AIRecycleDistance::junctionTime)
    .Field("acrossBusTime", &Vant_AIRecycleDistance::acrossBusTime)
    .Operation("Check", &Vant_AIRecycleDistance::Check);

// Each life starts afresh; the checks of many cars are spread over the interval.
void Vant_AIRecycleDistance::OnEnable() {
    far_ = false;
    stillFor_ = 0;
    offRoadFor_ = 0;
    lostFor_ = 0;
    boxedFor_ = 0;
    facedFor_ = 0;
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
    const bool headway = glm::distance(here, anchor_) > kHeadway;
    if (headway) {
        anchor_ = here;
        stillFor_ = 0;
    } else {
        stillFor_ += checkInterval;
    }
    // Under the car there is road ("Road" layer) or something else it stands on.
    trayek::RaycastHit ground;
    const int road = trayek::LayerMask::NameToLayer("Road");
    const bool hitGround = trayek::Physics::Raycast(here + glm::vec3(0, 1.5f, 0), {0, -1, 0}, ground, 4,
                                                    ~trayek::LayerMask::GetMask("Vehicle", "Player"),
                                                    trayek::QueryTriggers::Ignore);
    const bool onRoad = road < 0 || !hitGround || ground.layer == road;
    offRoadFor_ = onRoad ? 0 : offRoadFor_ + checkInterval;
    const bool inJunction = hitGround && ground.gameObject && ground.gameObject->GetComponent<JunctionMesh>();
    // A car that faces away from its waypoint would turn round against the traffic to reach it.
    bool lost = false;
    const Vant_Waypoint* w = nullptr;
    if (const auto* drive = GetComponent<Vant_AIWheelDrive>())
        w = drive->waypoint.Get();
    else if (const auto* bus = GetComponent<Vant_MarvoBusAI>())
        w = bus->waypoint.Get();
    if (w) {
        glm::vec3 to = w->transform().position() - here;
        to.y = 0;
        lost = glm::length(to) > 1 && glm::dot(glm::normalize(to), transform().forward()) < kLostCos;
    }
    lostFor_ = lost ? lostFor_ + checkInterval : 0;
    // In a junction, or on the way round a turn across one, standing is blocking.
    const bool boxed = (inJunction || (w && w->crossing)) && !headway;
    boxedFor_ = boxed ? boxedFor_ + checkInterval : 0.0f;
    // The player's bus close ahead, across the car's way rather than queueing in front of it.
    bool facesBus = false;
    if (!headway) {
        trayek::RaycastHit ahead;
        const trayek::Transform& self = transform();
        facesBus =
            trayek::Physics::Raycast(here + self.up(), self.forward(), ahead, kBusAhead,
                                     trayek::LayerMask::GetMask("Player"), trayek::QueryTriggers::Ignore) &&
            ahead.transform() && ahead.transform()->root() == bus->transform().root() &&
            std::fabs(glm::dot(bus->transform().forward(), self.forward())) < kAcrossCos;
    }
    facedFor_ = facesBus ? facedFor_ + checkInterval : 0.0f;
    const bool stuck = (stillFor_ >= stuckTime && d > stuckDistance) || offRoadFor_ >= offRoadTime ||
                       lostFor_ >= lostTime || boxedFor_ >= junctionTime || facedFor_ >= acrossBusTime;
    const bool out = d > farDistance || stuck;
    if (out == far_) return;
    far_ = out;
    if (out)
        gameObject().SendMessage("StartRecycle", stuck ? 0.0f : recycleDelay);
    else
        gameObject().SendMessage("CancelRecycle");
}
