#pragma once
// A driving scene read from its scene file (tests/core/files/DrivingScene.json): the hub, the
// money manager, the HUD with its widgets, the AI manager with a passenger template and the
// player's bus from its template (body, wheels, vehicle controller, seats, door, lights...). The
// bus floats with gravity off and no ground under its wheels, so a velocity given to its body
// stays as it is: that is how a test drives it at a set speed.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_IntereriorChair.h"
#include "core/Vant_MoneyManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace core_test {

inline std::string ReadFixture(const std::string& name) { return test_support::ReadFixture("core", name); }

using test_support::MemoryStore;

struct DrivingSceneTest : ::testing::Test {
    static constexpr float kDt = 0.02f;

    MemoryStore store;
    trayek::Engine engine;
    trayek::SilentAudioBackend& audio = *trayek::AudioOutput::Silent();
    trayek::Scene scene = trayek::SceneManager::CreateScene("Driving");
    Vant_BusElementAssistant* bus = nullptr;

    // Reads the scene (after the test has stored what the drive starts from) and, unless told
    // otherwise, runs its first frame.
    void Load(bool firstFrame = true) {
        trayek::TemplateLibrary::AddSource("CoreBus", ReadFixture("CoreBus.json"));
        trayek::TemplateLibrary::AddSource("CorePassenger", ReadFixture("CorePassenger.json"));
        std::vector<std::string> errors;
        ASSERT_TRUE(trayek::SceneFile::LoadFromString(ReadFixture("DrivingScene.json"),
                                                      "tests/core/files/DrivingScene.json", scene, &errors))
            << ::testing::PrintToString(errors);
        bus = Vant_BusElementAssistant::_Instance.Get();
        ASSERT_NE(bus, nullptr);
        if (firstFrame) engine.Step(kDt);
    }

    // Places the bus as a spawn point would: the camera and the HUD come on.
    void Spawn() {
        Vant_BusElementAssistant::SpawnBus({0, 0, 0}, glm::quat(1, 0, 0, 0));
        engine.Step(kDt);
    }

    // The scene's object of that name, active or not (names are unique in the fixture).
    trayek::GameObject& Object(const std::string& name) const {
        trayek::GameObject* found = nullptr;
        trayek::Engine::Current().ForEachObject([&](trayek::GameObject& g) {
            if (!found && g.name == name && g.scene() == scene) found = &g;
        });
        EXPECT_NE(found, nullptr) << "the scene has no object " << name;
        return *found;
    }
    template <typename T>
    T& Get(const std::string& path) const {
        T* c = Object(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    // Drives the bus straight ahead at `kmh`.
    void SetSpeed(float kmh) {
        bus->GetComponent<trayek::Rigidbody>()->SetVelocity(bus->transform().forward() * (kmh / 3.6f));
    }

    trayek::Text& Label(const std::string& name) const { return Get<trayek::Text>(name); }
    bool Shown(const std::string& name) const { return Object(name).activeSelf(); }

    int Plays(const std::string& item) const { return static_cast<int>(audio.PlaysOf(item).size()); }
};

}  // namespace core_test
