// Crowd areas release a burst of counted AI cars at their spawn point, one per 1.5 s slot, and a
// slot whose request the AI manager refuses passes empty.
#include "stops/Vant_CrowdArea.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// A car that records the waypoint it was sent to.
class CrowdTestCar : public Component {
public:
    // Stays empty until SetWaypoint is called, so a car that was placed but never sent anywhere
    // fails the heading check in the first test.
    Ref<Vant_Waypoint> waypoint;
    void SetWaypoint(Vant_Waypoint* w) { waypoint = w; }
};

}  // namespace

// The templates built in CrowdWorld name this type as text, so it has to be registered before one
// of them can be instantiated. The operation makes SetWaypoint callable by its name as well.
REGISTER_COMPONENT(CrowdTestCar, Component).Operation("SetWaypoint", &CrowdTestCar::SetWaypoint);

namespace {

// The engine is the first member, so it exists before the constructor body creates any object and
// is destroyed after the other members. The pointers below own nothing.
struct CrowdWorld {
    Engine engine;
    Vant_AIManager* manager = nullptr;
    Vant_CrowdArea* area = nullptr;
    Vant_Waypoint* spawn = nullptr;
    Vant_Waypoint* next = nullptr;

    explicit CrowdWorld(int maxAI) {
        std::vector<TemplateRef> cars;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "CrowdCar" + std::to_string(i);
            TemplateLibrary::AddSource(name, R"({"format": 1, "objects": [{"id": "car", "name": ")" + name +
                                                 R"(", "components": [{"type": "CrowdTestCar"}]}]})");
            cars.emplace_back(name);
        }
        GameObject& m = GameObject::Create("AIManager");
        // The manager is inactive while its templates and cap are filled in, so it becomes active
        // with both already set.
        m.SetActive(false);
        manager = &m.AddComponent<Vant_AIManager>();
        manager->ais = cars;
        manager->maxAI = maxAI;
        m.SetActive(true);

        GameObject& s = GameObject::Create("Market");
        // The quarter turn gives the rotation check something to find: a car left unrotated would
        // be 90 degrees off, far beyond the 0.01 allowed.
        s.transform().SetPositionAndRotation({20, 0, 5}, Mathf::Euler(0, 90, 0));
        spawn = &s.AddComponent<Vant_Waypoint>();
        GameObject& n = GameObject::Create("Market exit");
        next = &n.AddComponent<Vant_Waypoint>();
        // With a single next point the choice is fixed, so each car's waypoint can be compared
        // with one known pointer.
        spawn->nextTargets = {next};
        GameObject& a = GameObject::Create("Crowd");
        area = &a.AddComponent<Vant_CrowdArea>();
        area->spawnPoint = spawn;
        engine.Step(0.25f);  // the manager pools its templates before its first frame
    }

    std::vector<CrowdTestCar*> Cars() {
        std::vector<CrowdTestCar*> out;
        for (CrowdTestCar* c : FindObjectsOfType<CrowdTestCar>()) out.push_back(c);
        return out;
    }
    // Cars standing at the spawn point after each 1.5 s slot boundary (0, 1.5, 3, ...).
    std::vector<int> CountsAtSlots(int slots) {
        std::vector<int> counts;
        for (int i = 0; i < slots; ++i) {
            // The count is read before time advances, so the first entry shows what Populate
            // released at once and entry i belongs to 1.5 * i seconds.
            counts.push_back(static_cast<int>(Cars().size()));
            engine.Run(1.5f, 0.25f);
        }
        return counts;
    }
};

TEST(CrowdArea, ReleasesOneCountedCarPerSlotUntilTheCapAndKeepsItsSlots) {
    struct Case {
        const char* name;
        int totalAI, maxAI, bursts;
        std::vector<int> counts;  // at 0, 1.5, 3, 4.5, 6 and 7.5 s
    };
    // With a cap of 3 and five slots, the slots at 0, 1.5 and 3 s place cars and those at 4.5 and
    // 6 s are refused, giving 1, 2, 3, 3, 3, 3. Two bursts of three run independently, two cars
    // per slot, up to 6.
    const Case cases[] = {
        {"a default burst", 5, 10, 1, {1, 2, 3, 4, 5, 5}},
        {"the cap reached part-way", 5, 3, 1, {1, 2, 3, 3, 3, 3}},
        {"two bursts side by side", 3, 20, 2, {2, 4, 6, 6, 6, 6}},
        {"no cars asked for", 0, 10, 1, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdWorld w(c.maxAI);
        w.area->totalAI = c.totalAI;
        for (int i = 0; i < c.bursts; ++i) w.area->Populate();
        EXPECT_EQ(w.CountsAtSlots(6), c.counts);
        // In the capped case this is 3 and not 5, so a refused slot must leave the manager's count
        // alone.
        EXPECT_EQ(w.manager->spawnedAI, c.counts.back()) << "every car is a counted one";
        for (CrowdTestCar* car : w.Cars()) {
            EXPECT_TRUE(Mathf::Approximately(car->transform().position(), w.spawn->transform().position()));
            EXPECT_LT(Mathf::Angle(car->transform().rotation(), w.spawn->transform().rotation()), 0.01f);
            EXPECT_EQ(car->waypoint.Get(), w.next) << "heading for a next point of the spawn point";
        }
    }
}

TEST(CrowdArea, ARefusedSlotStillPassesAndALaterOneFillsFreedRoom) {
    CrowdWorld w(1);
    w.area->Populate();  // slots at 0, 1.5, 3, 4.5, 6
    // Two seconds cover the slots at 0 and 1.5 s. The next 1.5 s end at 3.5 s and take in just the
    // slot at 3 s, so the car found then can't come from a later one.
    w.engine.Run(2.0f, 0.25f);
    ASSERT_EQ(w.Cars().size(), 1u) << "the slot at 1.5 s was refused";
    CrowdTestCar* first = w.Cars().front();
    Vant_AIManager::OnRecycle(*first);  // the first car drives off and gives itself back
    Vant_ObjectPool::Recycle(*first);
    w.engine.Run(1.5f, 0.25f);
    EXPECT_EQ(w.Cars().size(), 1u) << "the slot at 3 s placed a car again";
}

TEST(CrowdArea, WithoutASpawnPointNothingIsReleased) {
    CrowdWorld w(10);
    w.area->spawnPoint = nullptr;
    LogCapture log;
    w.area->Populate();
    // Eight seconds outlast the whole default burst, whose last slot is at 6 s, so a late release
    // would be seen too.
    w.engine.Run(8, 0.25f);
    EXPECT_TRUE(w.Cars().empty());
    EXPECT_EQ(w.manager->spawnedAI, 0);
    EXPECT_TRUE(log.Contains("Vant_CrowdArea on \"Crowd\": spawnPoint is not set; no cars are released"));
}

}  // namespace
