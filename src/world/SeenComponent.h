#pragma once
// A world effect that works only while a camera sees it: `canCompute` follows the visibility of the
// object's renderer from the moment the component becomes active, so hidden flares and shafts cost
// nothing per frame.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"

class SeenComponent : public trayek::Component {
public:
    bool canCompute = false;

protected:
    // Subclasses that override these call them first.
    void OnEnable() override;
    void OnDisable() override;

private:
    void BecameVisible() { canCompute = true; }
    void BecameInvisible() { canCompute = false; }
    trayek::Ref<trayek::Renderer> watched;
};
