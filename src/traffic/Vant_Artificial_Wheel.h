#pragma once
// A wheel mesh of a kinematic AI vehicle (Vant_SimpleAI): while the vehicle moves, it spins in its
// own frame by `rotation` degrees times the vehicle's speed each frame.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Vant_SimpleAI;

class Vant_Artificial_Wheel : public trayek::Component {
public:
    trayek::Ref<Vant_SimpleAI> ai;  // found on the wheel's parents when created
    glm::vec3 rotation{0.0f};       // Euler degrees per unit of speed, per frame

    void Spin();

protected:
    void Awake() override;
    void Update() override;
};

// A wheel mesh that follows another wheel (a twin wheel): it keeps its own horizontal place,
// takes the other wheel's height and its spin about X, and none of its steering.
class Vant_CopyWheel : public trayek::Component {
public:
    trayek::Ref<trayek::Transform> wheel;
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 rotEuler{0.0f};

    void Follow();

protected:
    void Update() override;
};
