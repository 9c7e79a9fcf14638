#pragma once
// The lobby camera: circles the garage's bus on its own and turns around it while the player
// drags (each frame of a drag turns it by `sensitivity` degrees, whatever the drag's length).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <glm/glm.hpp>

class Vant_LobbyCameraManager : public trayek::Component {
public:
    trayek::Ref<trayek::Transform> rotationCenter;
    float sensitivity = 1;
    bool isX = true;
    bool isY = false;
    // Degrees per second the camera circles by itself; it waits `circleDelay` seconds after a drag.
    float circleSpeed = 0;
    float circleDelay = 2;

    void RotateArround(glm::vec2 delta);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float sinceDrag_ = 1e9f;
};
