#pragma once
// A pulsing scale: grows towards `target` on every axis, shrinks back to 1, and again, until stopped.
#include "platform/engine/Component.h"

#include <glm/glm.hpp>

class Vant_ScalePingPong : public trayek::Component {
public:
    float target = 1;
    float speed = 1;
    bool isScaling = false;
    glm::vec3 targetScale{1.0f};
    glm::vec3 normalScale{1.0f};
    glm::vec3 currentTargetScale{1.0f};

    void StartPingPong();
    void StopPingPong();

protected:
    void Update() override;
};
