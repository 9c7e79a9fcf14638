#pragma once
// A driving scene reduced to what the map manager and the spawn points meet: an in-memory store,
// the driving scene with a bare player's bus, and city maps built in code under the content's map
// names, each holding a spawn point.
#include "core/Vant_BusElementAssistant.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"
#include "traffic/Vant_SpawnPoint.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace flow_test {

using test_support::MemoryStore;

struct FlowTest : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;

    MemoryStore store;
    trayek::Engine engine;
    trayek::Scene driving;
    Vant_BusElementAssistant* bus = nullptr;
    std::map<std::string, int> loads;  // scene name -> times it came in
    std::map<std::string, glm::vec3> spawnAt = {{"Jakarta", {10, 0, 20}}, {"Bandung", {-40, 0, 1500}}};

    FlowTest() {
        ConfigureGame();
        for (const auto& [city, at] : spawnAt) {
            const std::string name = city;
            const glm::vec3 p = at;
            trayek::SceneManager::RegisterBuilder(name, [name, p](trayek::Scene s) {
                trayek::GameObject& g = trayek::GameObject::Create("Spawn Point", s);
                g.SetActive(false);
                g.transform().SetPositionAndRotation(p, trayek::Mathf::Euler(0, 90, 0));
                g.AddComponent<Vant_SpawnPoint>().location = name;
                g.SetActive(true);
            });
        }
        trayek::SceneManager::sceneLoaded.Add(trayek::Delegate<trayek::Scene, trayek::LoadSceneMode>::Bind(
            this, 1, [this](trayek::Scene s, trayek::LoadSceneMode) { ++loads[s.name()]; }));
        driving = trayek::SceneManager::CreateScene("Essential");
        trayek::GameObject& b = trayek::GameObject::Create("Bus", driving);
        bus = &b.AddComponent<Vant_BusElementAssistant>();
    }

    // The driving scene's map manager, made active once its fields are set.
    Vant_MapManager& StartManager(bool loadMap = true) {
        trayek::GameObject& g = trayek::GameObject::Create("Map Manager", driving);
        g.SetActive(false);
        Vant_MapManager& m = g.AddComponent<Vant_MapManager>();
        m.loadMap = loadMap;
        g.SetActive(true);
        return m;
    }

    void Frames(int n) { engine.RunFrames(n, kDt); }
    // Steps until `name` is in (at most a second); false if it never came.
    bool StepUntilLoaded(const std::string& name) {
        for (int i = 0; i < 60; ++i) {
            engine.Step(kDt);
            if (trayek::SceneManager::IsLoaded(name)) return true;
        }
        return false;
    }
    glm::vec3 BusAt() const { return bus->transform().position(); }
};

}  // namespace flow_test
