/*
 * Tracks which place of a route the bus is heading for. Update hands the bus's pose to Follow,
 * which stores it and then keeps, picks or advances the next place; the name, distance and bearing
 * getters answer from that state, so they are as fresh as the last Follow. Enabled guides share
 * one list, from which ForBus takes the guide owning the single place closest to the bus.
 */
#include "ui/Vant_RouteGuide.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_HalteBehaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>

using trayek::GameObject;
using trayek::Ref;

REGISTER_COMPONENT(Vant_RouteGuide, trayek::Component)
    .Field("places", &Vant_RouteGuide::places)
    .Field("names", &Vant_RouteGuide::names)
    .Field("loop", &Vant_RouteGuide::loop)
    .Field("reachRadius", &Vant_RouteGuide::reachRadius)
    .Field("leaveRadius", &Vant_RouteGuide::leaveRadius);

namespace {

// The enabled guides; the HUD picks the one nearest the bus.
trayek::Static<std::vector<Vant_RouteGuide*>> guides;

// A jump this far between two frames is a placed bus, not a driven one: the guide starts afresh.
constexpr float kMovedFar = 60;

// Height is left out: a place 3 m along x, 4 m along z and 50 m up is 5 m away.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void Vant_RouteGuide::OnEnable() {
    // The list holds bare pointers, one per guide, so OnDisable has to take this one out before
    // the component is destroyed.
    if (std::find(guides.begin(), guides.end(), this) == guides.end()) guides.push_back(this);
}

void Vant_RouteGuide::OnDisable() {
    guides.erase(std::remove(guides.begin(), guides.end(), this), guides.end());
}

Vant_RouteGuide* Vant_RouteGuide::ForBus() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    Vant_RouteGuide* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Vant_RouteGuide* g : guides) {
        if (g->places.empty()) continue;
        // Without a bus nothing can be measured, so the first guide with places is returned.
        if (!bus) return g;
        const glm::vec3 p = bus->transform().position();
        for (size_t i = 0; i < g->places.size(); ++i) {
            if (!g->places[i]) continue;
            const float d = Flat(g->PlaceAt(int(i)), p);
            if (d < bestDistance) {
                bestDistance = d;
                best = g;
            }
        }
    }
    return best;
}

glm::vec3 Vant_RouteGuide::PlaceAt(int i) const {
    // A bad index or an empty reference yields the world origin, which looks like a real position;
    // callers check the place first.
    const GameObject* o = i >= 0 && size_t(i) < places.size() ? places[size_t(i)].Get() : nullptr;
    return o ? o->transform().position() : glm::vec3(0.0f);
}

GameObject* Vant_RouteGuide::NextPlace() const {
    return next_ >= 0 && size_t(next_) < places.size() ? places[size_t(next_)].Get() : nullptr;
}

std::string Vant_RouteGuide::NextName() const {
    if (next_ < 0 || size_t(next_) >= places.size()) return {};
    if (size_t(next_) < names.size() && !names[size_t(next_)].empty()) return names[size_t(next_)];
    const GameObject* o = NextPlace();
    return o ? o->name : std::string();
}

float Vant_RouteGuide::NextDistance() const {
    if (!haveBus_ || !NextPlace()) return 0;
    return Flat(PlaceAt(next_), bus_);
}

float Vant_RouteGuide::NextBearing() const {
    if (!haveBus_ || !NextPlace()) return 0;
    glm::vec3 to = PlaceAt(next_) - bus_;
    to.y = 0;
    if (glm::length(to) < 1e-3f) return 0;
    const float ahead = glm::dot(to, forward_), side = glm::dot(to, right_);
    // A place straight to the right (ahead 0, side 5) gives 90 degrees, one behind to the left
    // (-1, -1) gives -135.
    return glm::degrees(std::atan2(side, ahead));
}

Vant_HalteBehaviour* Vant_RouteGuide::NextStop() const {
    GameObject* o = NextPlace();
    return o ? o->GetComponent<Vant_HalteBehaviour>() : nullptr;
}

// Picks the nearest place ahead. One within reachRadius counts as ahead even behind the bus, and
// if nothing lies ahead the nearest of all is taken; -1 means that no place has an object.
int Vant_RouteGuide::FirstAhead() const {
    int best = -1, nearest = -1;
    float bestDistance = std::numeric_limits<float>::max(), nearestDistance = bestDistance;
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i]) continue;
        const glm::vec3 at = PlaceAt(int(i));
        const float d = Flat(at, bus_);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = int(i);
        }
        glm::vec3 to = at - bus_;
        to.y = 0;
        const bool ahead = d <= reachRadius || glm::dot(to, forward_) > 0;
        if (ahead && d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best >= 0 ? best : nearest;
}

void Vant_RouteGuide::Follow(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right) {
    // Must be worked out before bus_ is overwritten, since it compares the new position with the
    // previous one.
    const bool jumped = haveBus_ && Flat(position, bus_) > kMovedFar;
    bus_ = position;
    forward_ = glm::vec3(forward.x, 0.0f, forward.z);
    right_ = glm::vec3(right.x, 0.0f, right.z);
    haveBus_ = true;
    if (places.empty()) {
        next_ = -1;
        return;
    }
    if (next_ < 0 || size_t(next_) >= places.size() || jumped || !NextPlace()) {
        next_ = FirstAhead();
        reached_ = false;
    }
    if (next_ < 0) return;
    const float d = Flat(PlaceAt(next_), bus_);
    // Two radii keep a bus at the edge from flickering. With 18 and 24 m, arriving at 17 marks the
    // place reached, drifting to 20 changes nothing, and 25 moves on.
    if (d <= reachRadius) {
        reached_ = true;
    } else if (reached_ && d > leaveRadius) {
        // Left the place it reached: on to the one after it.
        reached_ = false;
        const int n = int(places.size());
        // Empty references are skipped. With three places and next_ at 2, k = 1 wraps to index 0
        // on a loop; without a loop the search stops and the last place stays next.
        for (int k = 1; k <= n; ++k) {
            const int i = next_ + k;
            if (i >= n && !loop) break;
            if (places[size_t(i % n)]) {
                next_ = i % n;
                break;
            }
        }
    }
}

void Vant_RouteGuide::Update() {
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) {
        const trayek::Transform& t = bus->transform();
        Follow(t.position(), t.forward(), t.right());
    }
}
