#pragma once
// Keeps the sky camera turned the same way as its target (the driving camera).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

class Vant_SkyCamManager : public trayek::Component {
public:
    trayek::Ref<trayek::Transform> target;

protected:
    void Update() override;
};
