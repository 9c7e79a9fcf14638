#pragma once
// A drifting prop (a jellyfish, a balloon): every few seconds it picks a new point nearby at its
// own height and glides towards it.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <glm/glm.hpp>

class Vant_AutoMovimientoMedusa : public trayek::Component {
public:
    float smoothing = 1;

    glm::vec3 Target() const { return autotarget; }
    void SetTarget(const glm::vec3& value);

protected:
    void Start() override;

private:
    trayek::Routine Retarget();
    trayek::Routine Move();
    glm::vec3 autotarget{0.0f};
    trayek::Coroutine moving;
};
