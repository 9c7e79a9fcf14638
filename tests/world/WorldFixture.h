/*
 * A test's fixture is built in two stages: the constructor prepares the scene before the test body
 * runs, then the Add methods put in further objects on request. They wire the references between
 * those objects and hand back the component or object the test will act on. No method here
 * advances a frame, so tests drive the engine member themselves.
 */
#pragma once
// The small world the atmosphere tests share: the store in memory, silent audio, a map scene with
// its sky and sun, and (on request) a weather manager with a rain template, street lamps and a
// player's bus.
#include "core/Vant_BusElementAssistant.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Sky.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"
#include "world/Vant_StreetLamp.h"
#include "world/Vant_WeatherManager.h"

#include <gtest/gtest.h>

#include <string>

namespace world_test {

using test_support::MemoryStore;

// The emission rate is zero, so the template's particle system emits nothing over time until
// something raises it.
inline constexpr const char* kRainTemplate = R"({"format": 1, "objects": [
  {"id": "rain", "name": "Rain", "components": [
    {"type": "ParticleSystem", "fields": {"emission": {"rateOverTime": 0}}},
    {"type": "Vant_RainParticleController"}]}]})";

struct WorldTest : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse, so the store exists before
    // the engine and outlives it.
    MemoryStore store;
    trayek::Engine engine{7};
    trayek::SilentAudioBackend& audio = *trayek::AudioOutput::Silent();
    trayek::Scene scene = trayek::SceneManager::CreateScene("Jakarta");
    trayek::Sky* sky = nullptr;
    trayek::Light* sun = nullptr;

    WorldTest() {
        // Create takes no scene argument, so the scene is made active before the first object is
        // made.
        trayek::SceneManager::SetActiveScene(scene);
        trayek::TemplateLibrary::AddSource("TestRain", kRainTemplate);
        trayek::GameObject& s = trayek::GameObject::Create("Sky");
        sky = &s.AddComponent<trayek::Sky>();
        trayek::GameObject& l = trayek::GameObject::Create("Sun");
        sun = &l.AddComponent<trayek::Light>();
        sun->type = trayek::LightType::Directional;
        sky->sun = trayek::Ref<trayek::Light>(sun);
    }

    Vant_WeatherManager& AddWeather(const std::string& preset) {
        // An empty preset writes nothing and leaves the stored selection as it was. Otherwise the
        // choice is saved before the manager component is added.
        if (!preset.empty())
            trayek::PlayerPrefs::SetString(Vant_WeatherManager::SELECTED_WHEATHER_CUSTOM, preset);
        trayek::GameObject& g = trayek::GameObject::Create("Weather");
        g.AddComponent<trayek::Animator>().controller = "Weather";
        Vant_WeatherManager& w = g.AddComponent<Vant_WeatherManager>();
        // The name must match the source registered in the constructor.
        w.rainTemplate = trayek::TemplateRef("TestRain");
        trayek::GameObject& window = trayek::GameObject::Create("RainWindow");
        // Hidden at first, so finding it active later means something switched it on.
        window.SetActive(false);
        w.rainWindow = trayek::Ref<trayek::GameObject>(&window);
        return w;
    }

    // A lamp whose light object starts as given.
    trayek::GameObject& AddLamp(bool lit) {
        trayek::GameObject& root = trayek::GameObject::Create("Street Lamp");
        trayek::GameObject& light = trayek::GameObject::Create("Light");
        light.transform().SetParent(&root.transform());
        light.SetActive(lit);
        root.AddComponent<Vant_StreetLamp>().lamp = trayek::Ref<trayek::GameObject>(&light);
        // This is the child light, not the lamp's root, so a test can check directly whether it is
        // lit.
        return light;
    }

    Vant_BusElementAssistant& AddBus() {
        trayek::GameObject& g = trayek::GameObject::Create("Bus");
        g.transform().SetPosition({20, 0, 40});
        trayek::Rigidbody& body = g.AddComponent<trayek::Rigidbody>();
        // The fixture adds no ground to hold the bus up at height 0.
        body.useGravity = false;
        g.AddComponent<trayek::VehicleController>();
        return g.AddComponent<Vant_BusElementAssistant>();
    }

    int Plays(const std::string& item) const { return int(audio.PlaysOf(item).size()); }
};

}  // namespace world_test
