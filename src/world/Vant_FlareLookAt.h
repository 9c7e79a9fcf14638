#pragma once
// Turns a flare to face the camera while some camera sees it.
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "world/SeenComponent.h"

class Vant_FlareLookAt : public SeenComponent {
public:
    trayek::Ref<trayek::Transform> cam;

protected:
    void Start() override;
    void Update() override;
};
