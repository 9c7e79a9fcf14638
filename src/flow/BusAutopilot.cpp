#include "flow/BusAutopilot.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "engagement/Vant_TutorialManager.h"
#include "flow/Vant_MapManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/store/PlayerPrefs.h"
#include "roads/Vant_TollGate.h"
#include "roads/Vant_TrafficLamp.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "stops/Vant_TerminalBehaviour.h"
#include "ui/Vant_UIManager.h"
#include "world/CityRoute.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(BusAutopilot, trayek::Component)
    .Field("cruiseSpeed", &BusAutopilot::cruiseSpeed)
    .Field("cornerSpeed", &BusAutopilot::cornerSpeed)
    .Field("braking", &BusAutopilot::braking)
    .Field("boardingTimeout", &BusAutopilot::boardingTimeout)
    .Field("quitAfterTrip", &BusAutopilot::quitAfterTrip)
    .Field("startAfterTerminal", &BusAutopilot::startAfterTerminal)
    .Field("buysEmergencyFuel", &BusAutopilot::buysEmergencyFuel);

namespace {
constexpr float kLookAhead = 7;        // m ahead of the bus it steers at, at a crawl
constexpr float kDoorOfferWait = 6;    // s a halted bus waits for the zone to offer the door
constexpr float kCrawl = 0.5f;         // km/h below which the bus stands
constexpr float kHaltDistance = 0.8f;  // m before the halt point it counts as there
constexpr float kTrafficLook = 30;     // m ahead of the bumper it looks for traffic
constexpr float kTrafficStandOff = 4;  // m it stays behind a standing vehicle
constexpr float kFront = 6.2f;         // m from the bus's origin to its front
constexpr float kTollGap = 4;          // m before a toll boom it halts, where the gate sees it
constexpr float kExitClear = 8;        // m past a light's line the front needs to be clear of it
constexpr float kSettleDelay = 1.5f;   // s a held bus waits before it pays
constexpr float kAmberDecision = 30;   // m from a green light within which it decides to halt for it
constexpr float kLessonRead = 4;  // s a lesson stays up before the demo presses the brake, as a player does

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

BusAutopilot* BusAutopilot::Engage(bool quitAfterTrip) {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        Log::Error("BusAutopilot: there is no player's bus to drive");
        return nullptr;
    }
    BusAutopilot* pilot = bus->GetComponent<BusAutopilot>();
    if (!pilot) pilot = &bus->gameObject().AddComponent<BusAutopilot>();
    pilot->quitAfterTrip = quitAfterTrip;
    return pilot;
}

void BusAutopilot::Start() { bus_ = GetComponent<Vant_BusElementAssistant>(); }

void BusAutopilot::OnEnable() {
    Vant_GameManager::OnTollPaymentStart.Add(this, &BusAutopilot::TollAsked);
    Vant_GameManager::OnTollPaymentEnd.Add(this, &BusAutopilot::TollSettled);
    Vant_GameManager::OnTilangStart.Add(this, &BusAutopilot::FineAsked);
    Vant_GameManager::OnEmptyFuelStart.Add(this, &BusAutopilot::EmptyFuelAsked);
    Vant_GameManager::OnTilangEnd.Add(this, &BusAutopilot::FineSettled);
}

void BusAutopilot::TollSettled() {
    if (!tollAsked_) return;
    tollAsked_ = false;
    ++tollsPaid;
}

void BusAutopilot::FineSettled() {
    if (!fineAsked_) return;
    fineAsked_ = false;
    ++finesPaid;
}

void BusAutopilot::EmptyFuelAsked() {
    if (!buysEmergencyFuel) return;
    emptyFuelAsked_ = true;
    heldFor_ = 0;
}

void BusAutopilot::TollAsked() {
    tollAsked_ = true;
    heldFor_ = 0;
}

void BusAutopilot::FineAsked() {
    fineAsked_ = true;
    heldFor_ = 0;
}

bool BusAutopilot::Prepare() {
    Vant_BusElementAssistant* bus = bus_.Get();
    if (!bus || !bus->vehicle || !Vant_MapManager::BusPlaced()) return false;
    const glm::vec3 at = transform().position();

    // The route nearest to the bus: the start city's.
    float best = Mathf::Infinity;
    for (CityRoute* r : FindObjectsOfType<CityRoute>()) {
        int i = r->Nearest(at);
        if (i < 0) continue;
        float d = glm::distance(Flat(r->waypoints[size_t(i)]->transform().position()), Flat(at));
        if (d < best) best = d, route_ = Ref<CityRoute>(r);
    }
    CityRoute* route = route_.Get();
    if (!route) {
        Log::Error("BusAutopilot: the city of the drive has no route to follow");
        SetEnabled(false);
        return false;
    }
    points_.clear();
    for (const auto& w : route->waypoints)
        if (w) points_.push_back(w->transform().position());
    if (points_.size() < 2) {
        Log::Error("BusAutopilot: route \"{}\" has fewer than two waypoints", route->gameObject().name);
        SetEnabled(false);
        return false;
    }
    along_.assign(points_.size(), 0.0f);
    for (size_t i = 1; i < points_.size(); ++i)
        along_[i] = along_[i - 1] + glm::distance(points_[i - 1], points_[i]);
    length_ = along_.back() + glm::distance(points_.back(), points_.front());

    // The stops and terminals the route runs through, in driving order.
    zones_.clear();
    auto consider = [&](Vant_TriggerCheckSpeed* z, bool terminal) {
        auto* box = z->GetComponent<BoxCollider>();
        if (!box) return;
        glm::vec3 centre = z->transform().TransformPoint(box->center);
        float bestDistance = Mathf::Infinity, bestAlong = 0;
        for (size_t i = 0; i < points_.size(); ++i) {
            glm::vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
            glm::vec3 ab = Flat(b - a);
            float len2 = glm::dot(ab, ab);
            float t = len2 > 0 ? std::clamp(glm::dot(Flat(centre - a), ab) / len2, 0.0f, 1.0f) : 0.0f;
            float d = glm::length(Flat(a + ab * t - centre));
            if (d < bestDistance) bestDistance = d, bestAlong = along_[i] + t * std::sqrt(len2);
        }
        glm::vec3 local =
            z->transform().InverseTransformPoint(PointAlong(bestAlong) + glm::vec3(0, 1, 0)) - box->center;
        if (!glm::all(glm::lessThanEqual(glm::abs(local), box->size * 0.5f))) return;  // not on this route
        zones_.push_back({Ref<Vant_TriggerCheckSpeed>(z), bestAlong, terminal, z->gameObject().name});
    };
    for (auto* s : FindObjectsOfType<Vant_HalteBehaviour>()) consider(s, false);
    for (auto* t : FindObjectsOfType<Vant_TerminalBehaviour>()) consider(t, true);
    std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) { return a.along < b.along; });
    FindStoplines();
    // A tank that was empty when the bus started has its dialog open already.
    if (Vant_BusElementAssistant::Fuel() <= 0) EmptyFuelAsked();
    // A fresh drive starts where its first trip serves the most stops; a continued one goes on
    // from where it was saved.
    if (startAfterTerminal && Vant_BusElementAssistant::Distance() == 0 &&
        Vant_BusElementAssistant::TotalPassenger() == 0)
        PlaceAfterTerminal();

    const glm::vec3 start = transform().position();
    float nearest = Mathf::Infinity;
    for (size_t i = 0; i < points_.size(); ++i) {
        float d = glm::distance(Flat(points_[i]), Flat(start));
        if (d < nearest) nearest = d, segment_ = i;
    }
    if (segment_ > 0) --segment_;
    const float here = Progress();
    nextZone_ = 0;
    float soonest = Mathf::Infinity;
    for (size_t i = 0; i < zones_.size(); ++i) {
        float ahead = Ahead(here, zones_[i].along);
        if (ahead > 3 && ahead < soonest) soonest = ahead, nextZone_ = i;
    }
    VehicleController& car = *bus->vehicle;
    // The autopilot is the bus's driver from now on: the player's input stays off the pedals.
    car.TakeControls(this, VehicleDriverKind::Program);
    car.autoReverse = false;
    Log::Info("Demo: driving route \"{}\" ({:.0f} m, {} stops and terminals, {} lights and toll gates)",
              route->gameObject().name, length_, zones_.size(), stoplines_.size());
    return true;
}

void BusAutopilot::PlaceAfterTerminal() {
    // The terminal followed by the most stops before the next terminal.
    const size_t n = zones_.size();
    size_t best = n;
    int bestStops = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!zones_[i].terminal) continue;
        int stops = 0;
        for (size_t k = 1; k < n && !zones_[(i + k) % n].terminal; ++k) ++stops;
        if (stops > bestStops) best = i, bestStops = stops;
    }
    if (best == n) return;
    const Zone& terminal = zones_[best];
    const Zone& first = zones_[(best + 1) % n];
    // Between the terminal and the first stop, clear of both zones and well away from any light
    // or toll gate: a bus set down inside a light's red-phase volume would be fined for it.
    const float gap = Ahead(terminal.along, first.along);
    float along = terminal.along + gap * 0.4f;
    for (float t = 20; t < gap - 20; t += 5) {
        bool clear = true;
        for (const Stopline& line : stoplines_) {
            float ahead = Ahead(terminal.along + t, line.along);
            if (ahead < 40 || ahead > length_ - 25) clear = false;
        }
        if (clear) {
            along = terminal.along + t;
            break;
        }
    }
    const glm::vec3 at = PointAlong(along);
    const glm::vec3 ahead = Flat(PointAlong(along + 5) - at);
    if (glm::length(ahead) < 1e-3f) return;
    Vant_BusElementAssistant::SpawnBus(at, Mathf::LookRotation(glm::normalize(ahead)));
    Log::Info("Demo: starting after {}, {} stops before the next terminal", terminal.name, bestStops);
}

float BusAutopilot::Progress() {
    const glm::vec3 at = Flat(transform().position());
    const size_t n = points_.size();
    float bestDistance = Mathf::Infinity, bestAlong = 0;
    size_t bestSegment = segment_;
    for (size_t k = 0; k < 4; ++k) {
        size_t i = (segment_ + k) % n;
        glm::vec3 a = Flat(points_[i]), b = Flat(points_[(i + 1) % n]);
        glm::vec3 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(at - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(a + ab * t - at);
        if (d < bestDistance) bestDistance = d, bestSegment = i, bestAlong = along_[i] + t * std::sqrt(len2);
    }
    segment_ = bestSegment;
    return bestAlong;
}

glm::vec3 BusAutopilot::PointAlong(float along) const {
    along = std::fmod(along, length_);
    if (along < 0) along += length_;
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        float end = i + 1 < n ? along_[i + 1] : length_;
        if (along <= end) {
            float len = end - along_[i];
            float t = len > 0 ? (along - along_[i]) / len : 0.0f;
            return points_[i] + (points_[(i + 1) % n] - points_[i]) * t;
        }
    }
    return points_.front();
}

// Metres from the front bumper to the nearest vehicle ahead in the bus's path (kTrafficLook when
// there is none).
float BusAutopilot::TrafficGap() const {
    Transform& t = const_cast<BusAutopilot*>(this)->transform();
    const glm::vec3 forward = t.forward();
    const glm::vec3 from = t.position() + forward * 6.0f + t.up() * 1.0f;
    RaycastHit hit;
    if (!Physics::SphereCast(from, 1.0f, forward, hit, kTrafficLook, LayerMask::GetMask("Vehicle"),
                             QueryTriggers::Ignore))
        return kTrafficLook;
    return hit.distance;
}

float BusAutopilot::Ahead(float from, float to) const {
    float d = std::fmod(to - from, length_);
    return d < 0 ? d + length_ : d;
}

void BusAutopilot::Drive(VehicleController& car, float targetKmh) {
    const float here = Progress();
    const float kmh = car.forwardSpeed() * 3.6f;
    glm::vec3 target = PointAlong(here + kLookAhead + std::max(kmh, 0.0f) * 0.15f);
    glm::vec3 local = transform().InverseTransformPoint(target);
    float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    float limit = std::max(car.maxSteerAngleAtSpeed(), 1.0f);
    VehicleControls c;
    c.steer = std::clamp(angle / limit, -1.0f, 1.0f);

    const float error = targetKmh - kmh;
    if (targetKmh <= 0.1f) {
        c.brake = kmh > kCrawl ? 1.0f : 0.0f;  // the holding brake keeps a standing bus put
    } else if (error > 0) {
        c.throttle = std::clamp(0.25f + error * 0.08f, 0.0f, 1.0f);
    } else {
        c.brake = error < -2 ? std::clamp(-error * 0.08f, 0.0f, 1.0f) : 0.0f;
    }
    car.WriteControls(this, c);
}

void BusAutopilot::OnDisable() {
    // The hub's events outlive the bus: a disabled or destroyed pilot leaves no listener behind.
    Vant_GameManager::OnTollPaymentStart.Remove(this, &BusAutopilot::TollAsked);
    Vant_GameManager::OnTollPaymentEnd.Remove(this, &BusAutopilot::TollSettled);
    Vant_GameManager::OnTilangStart.Remove(this, &BusAutopilot::FineAsked);
    Vant_GameManager::OnEmptyFuelStart.Remove(this, &BusAutopilot::EmptyFuelAsked);
    Vant_GameManager::OnTilangEnd.Remove(this, &BusAutopilot::FineSettled);
    mode_ = Mode::Waiting;  // enabled again, it finds its route and takes the wheel anew
    if (Vant_BusElementAssistant* bus = bus_.Get())
        if (VehicleController* car = bus->vehicle.Get()) car->ReleaseControls(this);
}

void BusAutopilot::FixedUpdate() {
    // A player reads a lesson and ends it with the brake; the demo does the same after a while, so
    // a watched demo is not dimmed by one lesson for the rest of the drive.
    if (Vant_TutorialManager* tutorial = Vant_TutorialManager::Instance.Get()) {
        trayek::GameObject* overlay = tutorial->tutGO.Get();
        lessonShown_ = overlay && overlay->activeInHierarchy() ? lessonShown_ + Time::fixedDeltaTime() : 0;
        if (lessonShown_ >= kLessonRead) {
            tutorial->BrakePressed();
            lessonShown_ = 0;
        }
    }
    if (mode_ == Mode::Waiting) {
        if (!Prepare()) return;
        mode_ = Mode::Driving;
    }
    Vant_BusElementAssistant* bus = bus_.Get();
    VehicleController* car = bus ? bus->vehicle.Get() : nullptr;
    if (!car || !route_) return;
    if (mode_ == Mode::Serving) {
        car->WriteControls(this, VehicleControls{});
        return;
    }

    const float here = Progress();
    // Slower where the route turns within the next stretch.
    glm::vec3 now = Flat(PointAlong(here + 2) - PointAlong(here));
    glm::vec3 later = Flat(PointAlong(here + 24) - PointAlong(here + 20));
    float turn =
        glm::length(now) > 0 && glm::length(later) > 0
            ? std::acos(std::clamp(glm::dot(glm::normalize(now), glm::normalize(later)), -1.0f, 1.0f)) *
                  Mathf::Rad2Deg
            : 0.0f;
    float target = turn > 25 ? cornerSpeed : cruiseSpeed;
    // Traffic ahead: keep a gap that shrinks with the speed, and stand behind a car that stands.
    target = std::min(target, std::max(0.0f, (TrafficGap() - kTrafficStandOff) * 2.0f));

    if (!zones_.empty()) {
        const Zone& z = zones_[nextZone_];
        float d = Ahead(here, z.along);
        if (d > length_ - 10) d = 0;  // just past the halt point
        float reach = std::sqrt(2 * braking * std::max(d - kHaltDistance, 0.0f)) * 3.6f;
        target = std::min(target, std::max(reach, d > kHaltDistance ? 3.0f : 0.0f));
        if (mode_ == Mode::Driving && d <= kHaltDistance) {
            mode_ = Mode::Halting;
            haltTimer_ = 0;
        }
    }
    target = std::min(target, StoplineLimit(here, *car));
    Settle(*car);
    if (mode_ == Mode::Halting) {
        target = 0;
        haltTimer_ += Time::fixedDeltaTime();
        if (car->speed() < kCrawl && car->currentGear() == 0) {
            mode_ = Mode::Serving;
            StartCoroutine(Serve(nextZone_));
        }
    }
    Drive(*car, target);
}

bool BusAutopilot::PassengersStillWalkingOn(const Vant_HalteBehaviour& stop) const {
    for (const auto& s : stop.spawnedNPC)
        if (Vant_PassengerBehaviour* p = s.Get(); p && p->isWalk && !p->isDrop) return true;
    return false;
}

int BusAutopilot::PassengersLeaving() const {
    int n = 0;
    for (auto* p : gameObject().GetComponentsInChildren<Vant_PassengerBehaviour>())
        if (p->isDrop) ++n;
    return n;
}

Routine BusAutopilot::Serve(size_t index) {
    const Zone zone = zones_[index];
    Vant_BusElementAssistant* bus = bus_.Get();
    auto offered = [this] {
        Vant_BusElementAssistant* b = bus_.Get();
        return b && b->doorButton && b->doorButton->activeSelf();
    };
    for (float waited = 0; !offered() && waited < kDoorOfferWait; waited += 0.25f) co_await Wait(0.25f);
    if (!offered() || !bus) {
        Log::Info("Demo: {} offered no door; driving on", zone.name);
    } else if (!zone.terminal) {
        auto* stop = dynamic_cast<Vant_HalteBehaviour*>(zone.zone.Get());
        const int before = Vant_BusElementAssistant::TotalPassenger();
        Vant_BusElementAssistant::ToggleDoor();
        co_await Wait(1.0f);
        for (float waited = 0; stop && PassengersStillWalkingOn(*stop) && waited < boardingTimeout;
             waited += 0.25f)
            co_await Wait(0.25f);
        co_await Wait(0.5f);
        Vant_BusElementAssistant::ToggleDoor();
        ++stopsServed;
        Log::Info("Demo: {}: {} boarded, {} on board", zone.name,
                  Vant_BusElementAssistant::TotalPassenger() - before,
                  Vant_BusElementAssistant::TotalPassenger());
    } else {
        const int passengers = Vant_BusElementAssistant::TotalPassenger();
        const float distance = Vant_BusElementAssistant::TotalDistance();
        Vant_BusElementAssistant::ToggleDoor();
        co_await Wait(1.0f);
        for (float waited = 0; PassengersLeaving() > 0 && waited < 40; waited += 0.25f) co_await Wait(0.25f);
        ++tripsEnded;
        lastTripPassengers = passengers;
        const int total = Vant_UIManager::Instance ? Vant_UIManager::Instance->Total() : 0;
        Log::Info("Demo: trip ended at {}: {} passengers, {:.2f} distance, earned {}", zone.name, passengers,
                  distance, total);
        if (Vant_UIManager* hud = Vant_UIManager::Instance.Get()) hud->CloseResult();
        Vant_BusElementAssistant::ToggleDoor();
        if (quitAfterTrip) Engine::Current().RequestQuit();
    }
    nextZone_ = (index + 1) % zones_.size();
    mode_ = Mode::Driving;
}

float BusAutopilot::AlongOf(const glm::vec3& p, float& lateral, glm::vec3& direction) const {
    lateral = Mathf::Infinity;
    float best = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        glm::vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
        glm::vec3 ab = Flat(b - a);
        float len2 = glm::dot(ab, ab);
        if (len2 <= 0) continue;
        float t = std::clamp(glm::dot(Flat(p - a), ab) / len2, 0.0f, 1.0f);
        float d = glm::length(Flat(a + ab * t - p));
        if (d < lateral) lateral = d, best = along_[i] + t * std::sqrt(len2), direction = glm::normalize(ab);
    }
    return best;
}

void BusAutopilot::FindStoplines() {
    stoplines_.clear();
    float lateral = 0;
    glm::vec3 dir(0.0f);
    // A light stands at its road's centre line facing the traffic it holds; the route runs in a lane
    // beside it.
    for (Vant_TrafficLamp* lamp : FindObjectsOfType<Vant_TrafficLamp>()) {
        float along = AlongOf(lamp->transform().position(), lateral, dir);
        if (lateral < 8 && glm::dot(Flat(lamp->transform().forward()), dir) > 0.7f)
            stoplines_.push_back({Ref<Vant_TrafficLamp>(lamp), {}, along});
    }
    // A toll gate stands in its lane looking at the traffic it takes toll from.
    for (Vant_TollGate* gate : FindObjectsOfType<Vant_TollGate>()) {
        float along = AlongOf(gate->transform().position(), lateral, dir);
        if (lateral < 1.5f && glm::dot(Flat(gate->transform().forward()), dir) < -0.7f)
            stoplines_.push_back({{}, Ref<Vant_TollGate>(gate), along - kTollGap});
    }
}

float BusAutopilot::StoplineLimit(float here, const VehicleController& car) {
    const float v = std::max(car.forwardSpeed(), 0.0f);
    float limit = Mathf::Infinity;
    bool red = false;
    for (const Stopline& s : stoplines_) {
        float d = Ahead(here + kFront, s.along);
        if (d > length_ - kExitClear || d > 90) continue;  // passed, or far off
        bool halt = false;
        if (Vant_TrafficLamp* lamp = s.lamp.Get()) {
            if (lamp->isRed) {
                halt = red = true;
            } else {
                // Green, but turning red before the bus is through: halt where it still can. Only
                // near the line, and reckoned at no less than the corner speed it pulls away to: a
                // bus standing a few metres off would otherwise reckon it can never make it through
                // a green phase and wait for ever.
                const float left = lamp->lightDuration - 1;
                const float through = (d + kExitClear) / std::max(v, cornerSpeed / 3.6f) + 1;
                halt = d < kAmberDecision && through > left && v * v / (2 * 3.0f) < d;
            }
        } else if (Vant_TollGate* gate = s.gate.Get()) {
            halt = !gate->isOpen;
        }
        if (!halt) continue;
        limit = std::min(
            limit, d > kHaltDistance
                       ? std::max(std::sqrt(2 * braking * (d - kHaltDistance)) * 3.6f, s.gate ? 3.0f : 0.0f)
                       : 0.0f);
    }
    if (red && !waitingAtRed_ && car.speed() < kCrawl) {
        ++redLightWaits;
        Log::Info("Demo: waiting at a red light");
    }
    waitingAtRed_ = red && car.speed() < kCrawl;
    return limit;
}

void BusAutopilot::Settle(const VehicleController& car) {
    if (!tollAsked_ && !fineAsked_ && !emptyFuelAsked_) return;
    heldFor_ += Time::fixedDeltaTime();
    if (heldFor_ < kSettleDelay || car.speed() > kCrawl) return;
    heldFor_ = 0;  // a payment the money does not cover is tried again a little later
    // The dialog's pay button where the HUD has one; the end event then clears the request.
    Vant_UIManager* hud = Vant_UIManager::Instance.Get();
    if (emptyFuelAsked_) {
        // A long drive burns the tank dry: the emergency fuel of the dialog, as a player buys it.
        if (hud) ComponentRegistry::Call(*hud, "BuyEmptyFuel");
        if (Vant_BusElementAssistant::Fuel() <= 0) return;
        Log::Info("Demo: bought emergency fuel, {:.1f} in the tank", Vant_BusElementAssistant::Fuel());
        emptyFuelAsked_ = false;
        return;
    }
    if (tollAsked_) {
        if (hud && ComponentRegistry::Call(*hud, "BayarToll")) return;
        const int toll = PlayerPrefs::GetInt("BiayaToll", 500);
        if (!Vant_MoneyManager::UseMoney(toll)) return;
        Log::Info("Demo: paid the toll of {}", toll);
        Vant_GameManager::PaidTollPayment();
        return;
    }
    if (hud && ComponentRegistry::Call(*hud, "BayarTilang")) return;
    const int fine = PlayerPrefs::GetInt("DendaTilang", 1000);
    if (!Vant_MoneyManager::UseMoney(fine)) return;
    Log::Info("Demo: paid the fine of {}", fine);
    // What the fine dialog does as it closes.
    if (VehicleController* v = bus_ ? bus_->vehicle.Get() : nullptr) {
        v->SetCanControl(true);
        v->SetGasCut(false);
    }
    Vant_GameManager::EndTilang();
}
