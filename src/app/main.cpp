// Trayek's entry point. For now it runs the headless smoke loop: an engine, one scene, a few
// seconds of frames.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    float seconds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::stof(argv[++i]);
    trayek::Engine engine(1);
    trayek::SceneManager::CreateScene("Smoke");
    trayek::GameObject::Create("Sun");
    engine.Run(seconds);
    trayek::Log::Info("Trayek ran {} frames ({:.1f} s of game time) headless", trayek::Time::frameCount(),
                      trayek::Time::time());
    return 0;
}
