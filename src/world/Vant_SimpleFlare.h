#pragma once
// A lamp flare: a quad that faces the camera, grows with the distance to it, and hides while
// something blocks its line to the camera.
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "world/SeenComponent.h"
#include "world/Vant_Axis.h"
#include "world/Vant_FlareType.h"

#include <glm/glm.hpp>

class Vant_SimpleFlare : public SeenComponent {
public:
    Vant_FlareType flareType = Vant_FlareType::Negative;
    Vant_Axis axis = Vant_Axis::X;
    float multiplier = 3;
    float distance = 1000;
    float updateInterval = 0.3f;
    bool Raycast = true;
    bool canFade = false;
    float Dist = 0;
    trayek::Ref<trayek::Transform> cam;
    trayek::Ref<trayek::GameObject> target;
    glm::vec3 temp{1.0f};
    bool positive = false;
    trayek::Ref<trayek::MeshRenderer> renderM;

    // The scale for a distance to the camera, from the base scale.
    glm::vec3 ScaleAt(float dist) const;

protected:
    void Start() override;
    void Update() override;

private:
    trayek::Routine LineOfSight();
};
