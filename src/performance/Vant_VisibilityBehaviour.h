#pragma once
// Turns its renderer's visibility changes (seen by any camera, seen by none) into scene events.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneEvent.h"

namespace trayek {
class Renderer;
}

class Vant_VisibilityBehaviour : public trayek::Component {
public:
    trayek::SceneEvent OnVisible;
    trayek::SceneEvent OnInvisible;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BecameVisible() { OnVisible.Invoke(); }
    void BecameInvisible() { OnInvisible.Invoke(); }
    trayek::Ref<trayek::Renderer> renderer_;
};
