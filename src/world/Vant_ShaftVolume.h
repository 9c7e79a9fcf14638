#pragma once
// A light shaft under a lamp: its tint fades as the camera comes close, reaching full strength at
// `multiplier` metres.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <memory>

class Vant_ShaftVolume : public trayek::Component {
public:
    trayek::Ref<trayek::Transform> target;
    std::shared_ptr<trayek::Material> mat;
    trayek::Color mainColor;
    float multiplier = 100;
    float MaxDistance = 1000;
    float distance = 0;
    bool canCompute = false;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BecameVisible() { canCompute = true; }
    void BecameInvisible() { canCompute = false; }
    trayek::Ref<trayek::Renderer> watched;
};
