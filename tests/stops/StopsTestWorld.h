#pragma once
// The small world the stop tests share: the player's bus from a scene file, with its boarding and
// leaving chains, three seats, a door button and a meeting point, an AI manager that hands out a
// test passenger template, and the save store in memory.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_IntereriorChair.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/StoreDatabase.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_HumanSpawnPoint.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "stops/Vant_TerminalBehaviour.h"
#include "support/TestSupport.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"
#include "traffic/Vant_PassengerWaypoint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stops_test {

inline const std::string kFiles = "tests/stops/files/";

inline std::string ReadFile(const std::string& path) { return test_support::ReadTestFile(path); }

// Opens the store (in memory, or the file at `path`) before the engine starts and closes it after
// the engine has gone, so the bus can store its drive when it leaves.
struct OpenStore {
    explicit OpenStore(const std::string& path) {
        if (path.empty())
            trayek::StoreDatabase::OpenMemory();
        else
            trayek::StoreDatabase::OpenFile(path);
    }
    ~OpenStore() { trayek::StoreDatabase::Close(); }
};

struct StopsWorld {
    OpenStore store;
    trayek::Engine engine;
    trayek::Scene scene;
    Vant_BusElementAssistant* bus = nullptr;
    trayek::Collider* busBody = nullptr;
    trayek::GameObject* doorButton = nullptr;
    Vant_PassengerWaypoint* meeting = nullptr;

    explicit StopsWorld(uint64_t seed = 1, const std::string& storePath = "")
        : store(storePath), engine(seed) {
        // Capacity by body: the upgraded SHD body holds none of the seats back.
        Vant_EasySaveManager::SetSHD_Upgraded(true);
        trayek::TemplateLibrary::AddSource("TestPassenger", ReadFile(kFiles + "TestPassenger.json"));
        scene = trayek::SceneManager::CreateScene("Map");
        trayek::SceneManager::SetActiveScene(scene);
        EXPECT_TRUE(trayek::SceneFile::LoadFromString(ReadFile(kFiles + "BoardingBus.json"),
                                                      kFiles + "BoardingBus.json", scene));
        bus = Vant_BusElementAssistant::_Instance.Get();
        busBody = bus ? bus->GetComponent<trayek::BoxCollider>() : nullptr;
        doorButton = Find("DoorButton");
        meeting = Find("Meeting")->GetComponent<Vant_PassengerWaypoint>();
        engine.Step(0.02f);  // pools are made before the first frame
    }

    static trayek::GameObject* Find(const std::string& name) {
        trayek::GameObject* found = nullptr;
        trayek::Engine::Current().ForEachObject([&](trayek::GameObject& g) {
            if (!found && g.name == name) found = &g;
        });
        return found;
    }
    static Vant_PassengerWaypoint* Point(const std::string& name) {
        trayek::GameObject* g = Find(name);
        return g ? g->GetComponent<Vant_PassengerWaypoint>() : nullptr;
    }

    // A passenger from the pool, standing at `position` facing +z.
    Vant_PassengerBehaviour& SpawnPassenger(const glm::vec3& position) {
        trayek::GameObject* copy = Vant_ObjectPool::Spawn(*Vant_AIManager::Passenger(), position);
        return *copy->GetComponent<Vant_PassengerBehaviour>();
    }

    // A stop on the kerb at `at`, oriented as the game expects: its local downward axis points to
    // +x (the right of a bus heading +z) and its local forward axis up. One spot per entry of
    // `defaultAnimations`, 1 unit apart along z.
    template <typename Z = Vant_HalteBehaviour>
    Z& MakeHalte(const std::vector<int>& defaultAnimations, const glm::vec3& at = {4, 0, 0},
                 const std::string& name = "Halte") {
        trayek::GameObject& g = trayek::GameObject::Create(name);
        g.SetActive(false);
        g.transform().SetPositionAndRotation(
            at, trayek::Mathf::LookRotation(trayek::Mathf::Up, trayek::Mathf::Left));
        Z& stop = g.AddComponent<Z>();
        for (size_t i = 0; i < defaultAnimations.size(); ++i) {
            trayek::GameObject& spot = trayek::GameObject::Create(name + " spot " + std::to_string(i));
            spot.transform().SetPosition(at + glm::vec3(0.5f, 0, float(i)));
            Vant_HumanSpawnPoint& point = spot.AddComponent<Vant_HumanSpawnPoint>();
            point.defaultAnimation = defaultAnimations[i];
            stop.spawnPoint.emplace_back(&point);
        }
        g.SetActive(true);
        return stop;
    }

    // A terminal of `map` at `at` whose local +x (the door side) is world +x, with its meeting
    // point 10 units further out and an instruction marker.
    template <typename Z = Vant_TerminalBehaviour>
    Z& MakeTerminal(const std::string& map, const glm::vec3& at = {0, 0, 0},
                    const std::string& name = "Terminal") {
        trayek::GameObject& g = trayek::GameObject::Create(name);
        g.SetActive(false);
        g.transform().SetPosition(at);
        Z& terminal = g.AddComponent<Z>();
        terminal.map = map;
        trayek::GameObject& point = trayek::GameObject::Create(name + " meeting point");
        point.transform().SetPosition(at + glm::vec3(10, 0, 0));
        terminal.rendevouzPoint = &point.AddComponent<Vant_PassengerWaypoint>();
        terminal.instruction = &trayek::GameObject::Create(name + " instruction");
        g.SetActive(true);
        return terminal;
    }

    void Run(float seconds, float dt = 1.0f / 50.0f) { engine.Run(seconds, dt); }
    // Runs until `until` holds or `limit` seconds pass; false when it never held.
    template <typename F>
    bool RunUntil(float limit, F until, float dt = 1.0f / 50.0f) {
        for (float t = 0; t < limit; t += dt) {
            if (until()) return true;
            engine.Step(dt);
        }
        return until();
    }
};

}  // namespace stops_test
