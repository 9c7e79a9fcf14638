#pragma once
// The demo drive: a scene built in code with a drivable city bus on a square of streets between
// blocks of houses, street lamps, a sun and a driving camera. It is where the app starts while the
// content has no start scene, and what `--demo` opens.
#include "platform/engine/Scene.h"

namespace trayek {

class DemoScene {
public:
    static constexpr const char* kName = "Demo";
    // Makes the scene loadable by name.
    static void Register();
    static void Build(Scene scene);
};

}  // namespace trayek
