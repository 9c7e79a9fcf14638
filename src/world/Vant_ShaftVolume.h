#pragma once
// A light shaft under a lamp: its tint fades as the camera comes close, reaching full strength at
// `multiplier` metres.
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "world/SeenComponent.h"

#include <memory>

class Vant_ShaftVolume : public SeenComponent {
public:
    trayek::Ref<trayek::Transform> target;
    std::shared_ptr<trayek::Material> mat;
    trayek::Color mainColor;
    float multiplier = 100;
    float MaxDistance = 1000;
    float distance = 0;

protected:
    void Start() override;
    void Update() override;
};
