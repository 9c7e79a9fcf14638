#pragma once
// Lets buttons change the scene or quit the game.
#include "platform/engine/Component.h"

#include <string>

class Vant_SceneNavigation : public trayek::Component {
public:
    // Replaces the current scene with `name`.
    void LoadScene(std::string name);
    void Quit();
};
