#pragma once
// Turns a flare to face the camera while some camera sees it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

class Vant_FlareLookAt : public trayek::Component {
public:
    bool canCompute = false;
    trayek::Ref<trayek::Transform> cam;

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
