#pragma once
// A distance marker: while its object is seen by a camera it checks once a second; the check
// does nothing, so OnNear and OnFar stay quiet.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneEvent.h"

class Vant_CheckDistance : public trayek::Component {
public:
    float threshold = 100;
    trayek::Ref<trayek::GameObject> obj;
    bool showGizmos = false;  // editor marker only
    trayek::SceneEvent OnNear;
    trayek::SceneEvent OnFar;

    void Check();
    void BecameVisible();
    void BecameInvisible();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    trayek::Ref<trayek::Component> seen_;  // the renderer whose visibility it follows
};
