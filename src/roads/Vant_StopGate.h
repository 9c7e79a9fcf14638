#pragma once
// A barrier across a road that senses vehicles with rays from a point on it: while closed, a vehicle
// in front of it makes it open after a short random wait; while open, a vehicle that has passed it
// makes it close again.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Vant_StopGate : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> gate;  // the barrier body that moves
    trayek::Ref<trayek::Transform> pivot;  // origin and frame of the rays
    // Names of the physics layers the rays can hit; empty: every layer.
    std::vector<std::string> vehicleLayers;
    float closeDurationMin = 3;
    float closeDurationMax = 5;
    float closeRayLength = 5;
    float openRayLength = 10;
    float openRayDegree1 = 45;  // ray A's tilt about the gate's right axis
    float openRayDegree2 = 0;   // ray B's tilt about the gate's forward axis
    bool isOpen = false;
    bool isProcess = false;  // waiting to open; no sensing meanwhile
    bool hasPassed = false;
    glm::vec3 closePos{0.0f};
    glm::vec3 openPos{0.0f};

    virtual void ClosingGate(const trayek::RaycastHit& hit);
    virtual void ProcessGate(const trayek::RaycastHit& hit);
    virtual void CheckingGate();
    virtual void OpenGate();
    virtual void CloseGate();

protected:
    void Start() override;
    void FixedUpdate() override;

    uint32_t LayerMaskOfVehicles() const { return mask_; }

private:
    uint32_t mask_ = 0xffffffffu;
};
