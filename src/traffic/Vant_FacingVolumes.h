#pragma once
// The trigger volumes of one tag that a vehicle is inside, kept from its trigger reactions: the
// red-phase volumes of traffic lights ("TrafficLamp") it waits in, the stretches where it may
// overtake ("Overtake"). Only a volume that faces the vehicle's way counts (within 60 degrees: the
// volume of the crossing road or of the other direction does not), and a volume switched off no
// longer counts.
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Vant_FacingVolumes {
public:
    explicit Vant_FacingVolumes(std::string tag) : tag_(std::move(tag)) {}

    // True when `other` carries the tag (it is then counted as entered or left).
    bool Enter(trayek::Collider& other);
    bool Exit(trayek::Collider& other);
    // Inside a volume of the tag that faces `heading`.
    bool Holds(const glm::vec3& heading);
    void Clear() { volumes_.clear(); }

private:
    std::string tag_;
    std::vector<trayek::Ref<trayek::Collider>> volumes_;
};
