// Cars go back to the pool, counted off the manager, when they fall far behind the bus (unless
// they come back in time), when they make no headway for a long while (soon in a junction), and
// when they have been knocked off the road.
#include "traffic/Vant_AIRecycleDistance.h"

#include "TrafficTestWorld.h"
#include "core/Vant_BusElementAssistant.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"
#include "world/JunctionMesh.h"

#include <gtest/gtest.h>

using namespace trayek;
using namespace traffic_test;

namespace {

using test_support::MemoryStore;

// Runs a table of situations, each in a fresh world holding one pooled car, the recycler added to
// it and a bus that marks the player's place. A row picks where the car and bus stand and what
// blocks the way, runs the engine for its time, then checks that the car's active state and the
// manager's count agree. The blocked rows differ mainly in context, since the same 12 seconds must
// keep a queueing car and remove one stopped where no queue belongs.
TEST(AIRecycleDistance, CarsFarStuckOrOffTheRoadGoBack) {
    enum class Case { Near, Far, FarAndBack, Stuck, OffRoad, InJunction, Turning, BusAhead, BusAcross };
    struct Row {
        const char* name;
        Case what;
        float seconds;
        bool kept;
    };
    const Row rows[] = {
        {"driving near the bus", Case::Near, 10, true},
        {"far behind the bus", Case::Far, 5, false},
        {"far, then back in range in time", Case::FarAndBack, 8, true},
        {"no headway for a while: it may be queueing for a light", Case::Stuck, 12, true},
        {"no headway for a long while", Case::Stuck, 45, false},
        {"standing in the middle of a junction, where nothing is to be waited for", Case::InJunction, 12,
         false},
        {"standing on the way round a turn across a junction", Case::Turning, 12, false},
        {"queueing behind the player's bus", Case::BusAhead, 12, true},
        {"facing the player's bus swung across its lane", Case::BusAcross, 12, false},
        {"knocked onto a pavement", Case::OffRoad, 6, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemoryStore store;
        TrafficWorld w;
        Vant_AIManager& manager = w.Manager(5);
        GameObject& pavement = GameObject::Create("Pavement", w.scene);
        // The box is 1 high and centred at -0.4, so its top lies at 0.1; the off-road car is
        // placed at 0.2, just above that surface.
        pavement.transform().SetPosition({-100, -0.4f, 0});
        pavement.AddComponent<BoxCollider>().size = {20, 1, 20};  // a step up off the road, on "Default"
        GameObject& bus = GameObject::Create("Bus", w.scene);
        bus.transform().SetPosition({0, 0, -20});
        bus.AddComponent<Vant_BusElementAssistant>();
        if (r.what == Case::BusAhead || r.what == Case::BusAcross) {
            bus.SetLayer(LayerMask::NameToLayer("Player"));
            // The 12 long collider then spans z 5 to 17, so its rear stands 5 ahead of the car.
            // Both bus rows share this spot and layer, which leaves the 60 degree turn as the one
            // difference between kept and recycled.
            bus.transform().SetPosition({0, 1.5f, 11});
            if (r.what == Case::BusAcross) bus.transform().SetRotation(Mathf::Euler(0, 60, 0));
            bus.AddComponent<BoxCollider>().size = {2.5f, 3, 12};
        }
        GameObject* car = Vant_AIManager::AI();
        ASSERT_NE(car, nullptr);
        car->AddComponent<Vant_AIRecycleDistance>();
        auto* drive = car->GetComponent<Vant_AIWheelDrive>();
        glm::vec3 at{0, 0.1f, 0};
        if (r.what == Case::Far || r.what == Case::FarAndBack) at = {0, 0.1f, 200};
        if (r.what == Case::OffRoad) at = {-100, 0.2f, 0};
        car->transform().SetPosition(at);
        // Thirty waypoints 20 apart stretch 580 ahead, so no row reaches the end of its chain,
        // which would also give the car back and hide the reason under test.
        drive->SetWaypoint(w.Chain(at.x, at.z + 10, 30, 20).front());
        if (r.what == Case::Stuck || r.what == Case::InJunction || r.what == Case::Turning)
            w.Obstacle({0, 1, 8}, {6, 2, 1}, "Wall");
        if (r.what == Case::Turning) drive->waypoint->crossing = true;
        if (r.what == Case::InJunction) {
            // Built inactive so that the layer, position and outline are in place before the mesh
            // wakes. The outline is a 20 by 20 square around the origin, where the car stands.
            GameObject& junction = GameObject::Create("Junction", w.scene);
            junction.SetActive(false);
            junction.SetLayer(LayerMask::NameToLayer("Road"));
            junction.transform().SetPosition({0, 0.02f, 0});
            junction.AddComponent<JunctionMesh>().points = {
                {-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
            junction.SetActive(true);
        }
        // The car starts 220 from the bus. It stays out of range for 1.5 seconds, less than the 5
        // that cost the far row its car, before the bus jumps level with it.
        w.engine.Run(r.what == Case::FarAndBack ? 1.5f : 0.1f);
        if (r.what == Case::FarAndBack) bus.transform().SetPosition({0, 0, 200});
        w.engine.Run(r.seconds);
        EXPECT_EQ(car->activeInHierarchy(), r.kept);
        EXPECT_EQ(manager.spawnedAI, r.kept ? 1 : 0);
    }
}

}  // namespace
