#pragma once
// A test driver for controls: switches objects, steps the main camera through set places and
// loads scenes.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

#include <vector>

class Vant_PerformanceTest : public trayek::Component {
public:
    std::vector<glm::vec3> camPos;
    int camIndex = 0;

    void ToggleSceneObject(trayek::GameObject* go);
    void SetCamera();
    void GotoScene(int i);
};
