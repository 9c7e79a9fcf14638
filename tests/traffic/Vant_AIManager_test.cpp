// The AI manager: the cap on counted cars by quality level, counted and uncounted cars giving
// themselves back, the template choice, and scenes with fewer car templates than the rule uses.
#include "traffic/Vant_AIManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "traffic/Vant_ObjectPool.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// A car that gives itself back the way the game's cars do.
class TestCar : public Component {
public:
    // Counts the car off at the manager before the pool takes it back. The pool call alone also
    // ends the car's life, but then the manager has to notice by itself that a counted car is
    // gone, which the test of vanishing cars covers.
    void Recycling() {
        Vant_AIManager::OnRecycle(*this);
        Vant_ObjectPool::Recycle(*this);
    }
};

}  // namespace

// The registered names are what the rest of the file relies on: "TestCar" is the component type in
// the template JSON, and "Recycling" is the operation a test schedules by name with Invoke.
REGISTER_COMPONENT(TestCar, Component).Operation("Recycling", &TestCar::Recycling);

namespace {

// The name serves twice, as the library's key and as the root object's name. TemplateOf depends on
// the two being equal, since it reads the template back from a copy's name.
void AddCarTemplate(const std::string& name) {
    TemplateLibrary::AddSource(name, R"({"format": 1, "objects": [{"id": "car", "name": ")" + name +
                                         R"(", "components": [{"type": "TestCar"}]}]})");
}

struct AIManagerTest : ::testing::Test {
    // Declared before the scene, because members are constructed in order and the scene is created
    // in the engine's world.
    Engine engine;
    Scene scene = SceneManager::CreateScene("Map");
    Vant_AIManager* manager = nullptr;

    // A manager with `cars` car templates named Car0, Car1, ...
    void MakeManager(int cars) {
        std::vector<TemplateRef> ais;
        for (int i = 0; i < cars; ++i) {
            AddCarTemplate("Car" + std::to_string(i));
            ais.emplace_back("Car" + std::to_string(i));
        }
        AddCarTemplate("Polisi");
        AddCarTemplate("Penumpang");
        GameObject& g = GameObject::Create("AIManager", scene);
        // Inactive while the fields are filled, so the manager first becomes active with its
        // template lists complete.
        g.SetActive(false);
        manager = &g.AddComponent<Vant_AIManager>();
        manager->ais = ais;
        manager->polisiTilang = TemplateRef("Polisi");
        manager->passengers = {TemplateRef("Penumpang")};
        g.SetActive(true);
        engine.Step(0.02f);  // pools made before the first frame
    }

    // The template a copy was made from: copies are named "<template>(Clone)".
    static std::string TemplateOf(const GameObject* car) {
        // "Car3(Clone)" is cut at index 4 and gives "Car3"; a name without a bracket is kept
        // whole. A refused request (null) gives "none", so callers can compare it as text like any
        // other result.
        return car ? car->name.substr(0, car->name.find('(')) : std::string("none");
    }
};

TEST_F(AIManagerTest, CountedCarsAreCappedByTheQualityLevel) {
    MakeManager(4);
    struct Case {
        int quality;
        int cap;
    };
    // Quality 7 lies past the highest level and must get that level's cap, 20.
    for (const Case& c : {Case{0, 10}, Case{1, 15}, Case{2, 20}, Case{7, 20}}) {
        manager->SetMaxAI(c.quality);
        int handedOut = 0;
        // One request more than the cap: at quality 0 that is 11 requests, of which 10 are served.
        for (int i = 0; i < c.cap + 1; ++i)
            if (Vant_AIManager::AI()) ++handedOut;
        EXPECT_EQ(handedOut, c.cap) << "quality " << c.quality;
        EXPECT_EQ(manager->spawnedAI, c.cap) << "quality " << c.quality;
        // Empties the road, so the next level starts counting from zero.
        manager->Recycle();
        EXPECT_EQ(manager->spawnedAI, 0);
    }
}

// Only cars handed out by the counted request are counted off when they give themselves back, and
// each only once, so the count never drifts below what is really out.
TEST_F(AIManagerTest, OnlyCountedCarsAreCountedOffAndNeverBelowZero) {
    MakeManager(4);
    GameObject* counted = Vant_AIManager::AI();
    GameObject* uncounted = Vant_AIManager::GetAI(false);
    ASSERT_TRUE(counted && uncounted);
    EXPECT_EQ(manager->spawnedAI, 1);

    uncounted->GetComponent<TestCar>()->Recycling();
    EXPECT_EQ(manager->spawnedAI, 1);
    counted->GetComponent<TestCar>()->Recycling();
    EXPECT_EQ(manager->spawnedAI, 0);
    // The car is already back and counted off, so neither this call nor the direct OnRecycle after
    // it may take the count from 0 to -1.
    counted->GetComponent<TestCar>()->Recycling();  // a late second return
    Vant_AIManager::OnRecycle(*counted);
    EXPECT_EQ(manager->spawnedAI, 0);

    // A copy that went back counted may next be handed out uncounted: it is not counted off again.
    manager->SetMaxAI(0);
    std::vector<GameObject*> out;
    for (int i = 0; i < 10; ++i) out.push_back(Vant_AIManager::AI());
    EXPECT_EQ(manager->spawnedAI, 10);
    // The car must not be a Car0, because uncounted bus requests never choose that template and
    // the loop below would wait in vain for this copy.
    auto notRare =
        std::find_if(out.begin(), out.end(), [](GameObject* car) { return TemplateOf(car) != "Car0"; });
    ASSERT_NE(notRare, out.end());
    GameObject* again = *notRare;
    again->GetComponent<TestCar>()->Recycling();
    EXPECT_EQ(manager->spawnedAI, 9);
    GameObject* reused = nullptr;
    // Draws uncounted cars until the same copy comes out again. The others drawn on the way stay
    // out, but being uncounted they leave the count at 9.
    for (int i = 0; i < 500 && reused != again; ++i) reused = Vant_AIManager::GetAI(true);
    ASSERT_EQ(reused, again);
    reused->GetComponent<TestCar>()->Recycling();
    // Had the copy kept the mark of its earlier counted life, this return would have brought the
    // count to 8.
    EXPECT_EQ(manager->spawnedAI, 9);
}

// The manager's recall sends every car back and cancels their pending recycles, so none of them
// counts itself off later, in this life or the next.
TEST_F(AIManagerTest, RecallCancelsThePendingRecyclesOfTheCars) {
    MakeManager(3);
    std::vector<GameObject*> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(Vant_AIManager::AI());
        // Due in two seconds, well after the recall and within the three seconds run at the end.
        cars.back()->GetComponent<TestCar>()->Invoke("Recycling", 2.0f);
    }
    // An uncounted car must be recalled too, although it never showed in the count.
    cars.push_back(Vant_AIManager::GetAI(true));
    LogCapture log;
    manager->remove_queue_reward();
    EXPECT_TRUE(log.Contains("Queue Removed"));
    EXPECT_EQ(manager->spawnedAI, 0);
    for (GameObject* car : cars) EXPECT_FALSE(car->activeSelf());

    // This may be one of the copies just recalled. A recycle left over from its last life would
    // switch it off during the run and drop the count to 0.
    GameObject* next = Vant_AIManager::AI();
    ASSERT_NE(next, nullptr);
    engine.Run(3.0f);
    EXPECT_EQ(manager->spawnedAI, 1);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(AIManagerTest, TemplateChoiceFollowsTheRareAndCommonShares) {
    MakeManager(5);
    // Far above the number of draws, so the cap refuses none of them and the shares are those of
    // the choice rule alone.
    manager->maxAI = 1000000;
    std::map<std::string, int> counted, uncountedBus, uncountedCar;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        GameObject* car = Vant_AIManager::AI();
        ++counted[TemplateOf(car)];
        Vant_ObjectPool::Recycle(*car);
        car = Vant_AIManager::GetAI(true);
        ++uncountedBus[TemplateOf(car)];
        Vant_ObjectPool::Recycle(*car);
        car = Vant_AIManager::GetAI(false);
        ++uncountedCar[TemplateOf(car)];
        Vant_ObjectPool::Recycle(*car);
    }
    // The rare branch takes 11 of 100 draws (r from 0 to 10), and within it template 0 takes 6 of
    // 10: 0.11 * 0.6 = 0.066, which leaves 0.11 * 0.4 = 0.044 for template 1. The other 0.89 is
    // shared evenly by templates 2 to 4. With 6000 draws the standard deviation at 0.066 is about
    // 0.003, so a tolerance of 0.015 leaves room for chance.
    EXPECT_NEAR(counted["Car0"] / double(draws), 0.066, 0.015);
    EXPECT_NEAR(counted["Car1"] / double(draws), 0.044, 0.015);
    for (const char* common : {"Car2", "Car3", "Car4"})
        EXPECT_NEAR(counted[common] / double(draws), 0.89 / 3, 0.03);
    EXPECT_EQ(uncountedBus.count("Car0"), 0u);
    EXPECT_GT(uncountedBus["Car1"], 0);
    EXPECT_EQ(uncountedCar.count("Car0") + uncountedCar.count("Car1"), 0u);
    // Passenger and Polisi hand out the template itself, not a copy; the caller spawns from it.
    EXPECT_EQ(Vant_AIManager::Passenger(), TemplateLibrary::Get("Penumpang"));
    EXPECT_EQ(Vant_AIManager::Polisi(), TemplateLibrary::Get("Polisi"));
}

// The choice rule at its edges, draw by draw: r = 10 is the last rare draw and s = 6 the first that
// gives template 1.
TEST_F(AIManagerTest, TemplateChoiceAtItsBoundariesWithScriptedDraws) {
    MakeManager(5);
    manager->maxAI = 1000;
    struct Case {
        const char* name;
        bool counted, bus;
        // A counted request draws r and then a second number, which is s when r is rare and the
        // template's index when it is common. An uncounted request makes one draw, the index
        // itself, starting at 1 for a bus and 2 for a car.
        std::vector<int> draws;
        std::string chosen;
    };
    const Case cases[] = {
        {"counted, r 0 and s 0: template 0", true, false, {0, 0}, "Car0"},
        {"counted, r 10 and s 5: still rare, template 0", true, false, {10, 5}, "Car0"},
        {"counted, r 10 and s 6: template 1", true, false, {10, 6}, "Car1"},
        {"counted, r 0 and s 9: template 1", true, false, {0, 9}, "Car1"},
        {"counted, r 11: common, the lowest of 2..4", true, false, {11, 2}, "Car2"},
        {"counted, r 99: common, the highest", true, false, {99, 4}, "Car4"},
        {"uncounted bus: the lowest is template 1", false, true, {1}, "Car1"},
        {"uncounted car: the lowest is template 2", false, false, {2}, "Car2"},
        {"uncounted, the highest", false, false, {4}, "Car4"},
    };
    for (const Case& c : cases) {
        Random::Script(c.draws);
        GameObject* car = c.counted ? Vant_AIManager::AI() : Vant_AIManager::GetAI(c.bus);
        EXPECT_EQ(TemplateOf(car), c.chosen) << c.name;
        if (car) car->GetComponent<TestCar>()->Recycling();
    }
}

// A counted car that vanishes without counting itself off (destroyed, or given straight back to
// the pool, perhaps handed out again uncounted) gives its place under the cap back.
TEST_F(AIManagerTest, CountedCarsThatVanishGiveTheirPlaceUnderTheCapBack) {
    MakeManager(3);
    struct Case {
        const char* name;
        std::function<GameObject*(GameObject&)> vanish;  // gives the car's next, uncounted life
    };
    const Case cases[] = {
        {"destroyed",
         [](GameObject& car) -> GameObject* {
             // The object is gone at once, so the test does not touch out[3] again after this.
             DestroyImmediate(&car);
             return nullptr;
         }},
        {"given back without OnRecycle",
         [](GameObject& car) -> GameObject* {
             Vant_ObjectPool::Recycle(car);
             return nullptr;
         }},
        {"given back without OnRecycle, then handed out uncounted",
         [](GameObject& car) -> GameObject* {
             Vant_ObjectPool::Recycle(car);
             // Spawning straight from the pool goes round the manager, so this life is uncounted
             // although the copy's last one was counted.
             GameObject* again = Vant_ObjectPool::Spawn(*TemplateLibrary::Get(TemplateOf(&car)));
             EXPECT_EQ(again, &car) << "the pool's only idle copy";
             return again;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->Recycle();
        manager->SetMaxAI(0);
        std::vector<GameObject*> out;
        for (int i = 0; i < 10; ++i) out.push_back(Vant_AIManager::AI());
        ASSERT_EQ(manager->SpawnedAI(), 10);
        GameObject* nextLife = c.vanish(*out[3]);
        engine.Step(0.02f);
        EXPECT_EQ(manager->SpawnedAI(), 9);
        EXPECT_NE(Vant_AIManager::AI(), nullptr) << "room for one more";
        EXPECT_EQ(Vant_AIManager::AI(), nullptr) << "and only one";
        if (nextLife) {
            // The count is back at 10 through the extra car above. This return must not take a
            // place from it, even though the same copy was once counted.
            nextLife->GetComponent<TestCar>()->Recycling();  // its uncounted life ends
            EXPECT_EQ(manager->SpawnedAI(), 10);
        }
    }
}

TEST_F(AIManagerTest, FewerThanThreeCarTemplatesStayWithinTheList) {
    struct Case {
        int cars;
        std::vector<std::string> allowed;
    };
    // The full rule picks indices 0, 1 and from 2 up, which short lists do not have. With no
    // templates each request must give null, with one always Car0, and with two either of them.
    for (const Case& c : {Case{0, {"none"}}, Case{1, {"Car0"}}, Case{2, {"Car0", "Car1"}}}) {
        SCOPED_TRACE(c.cars);
        // Set up before the manager, because the warning is logged while the manager is being
        // made.
        LogCapture log;
        MakeManager(c.cars);
        EXPECT_TRUE(log.ContainsSubstring("3 or more are expected"));
        manager->maxAI = 1000;
        for (int i = 0; i < 200; ++i) {
            for (GameObject* car :
                 {Vant_AIManager::AI(), Vant_AIManager::GetAI(true), Vant_AIManager::GetAI(false)}) {
                const std::string from = TemplateOf(car);
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), from), c.allowed.end()) << from;
                if (car) Vant_ObjectPool::Recycle(*car);
            }
        }
        // AI() and GetAI() are static and are told no manager, so the old one has to go before the
        // next round makes its own.
        Destroy(&manager->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(AIManagerTest, AManagerFromASceneFilePoolsItsTemplates) {
    // The scene file refers to the templates by name, so they are registered before it is loaded.
    for (const char* name : {"Car0", "Car1", "Car2", "Polisi", "Penumpang"}) AddCarTemplate(name);
    const char* json = R"({"format": 1, "objects": [
      {"id": "ai", "name": "AIManager", "components": [{"type": "Vant_AIManager", "fields": {
        "ais": ["Car0", "Car1", "Car2"], "polisiTilang": "Polisi", "passengers": ["Penumpang"], "maxAI": 2}}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneFile::LoadFromString(json, "content/scenes/Map.json", scene, &errors)) << errors.front();
    engine.Step(0.02f);
    // The file sets maxAI to 2, so two requests are served and the third is refused.
    EXPECT_TRUE(Vant_AIManager::AI());
    EXPECT_TRUE(Vant_AIManager::AI());
    EXPECT_FALSE(Vant_AIManager::AI());
    GameObject* officer = Vant_ObjectPool::Spawn(*Vant_AIManager::Polisi());
    ASSERT_NE(officer, nullptr);
    EXPECT_TRUE(Vant_ObjectPool::IsLive(*officer));  // the officer's template is pooled
}

}  // namespace

// Needs no car templates, since only the cap is read. The quality arrives through the HUD's static
// event, not through a call to SetMaxAI.
TEST(AIManagerQuality, TheCapFollowsTheHudsQualityWhileActive) {
    trayek::Engine engine;
    trayek::SceneManager::CreateScene("Test");
    auto& manager = trayek::GameObject::Create("AIManager").AddComponent<Vant_AIManager>();
    Vant_UIManager::OnQualitySet.Raise(0);
    EXPECT_EQ(manager.maxAI, 10);
    Vant_UIManager::OnQualitySet.Raise(1);
    EXPECT_EQ(manager.maxAI, 15);
    // Once inactive the manager no longer follows the event: quality 2 would give 20, but the cap
    // stays at 15.
    manager.gameObject().SetActive(false);
    Vant_UIManager::OnQualitySet.Raise(2);
    EXPECT_EQ(manager.maxAI, 15);
}
