// Road surfaces built from their compact fields: the asphalt and the raised pavements are there to
// drive and stand on, with no holes where roads meet or bend and no pavement over the asphalt.
#include "world/RoadMesh.h"

#include "WorldTestMaps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "world/CityGeometry.h"
#include "world/JunctionMesh.h"

#include <cmath>

using namespace trayek;
using json = nlohmann::json;
using world_test::Description;
using world_test::GeneratedCity;

namespace {

enum class Surface { None, Ground, Asphalt, Pavement, Other };

const char* Name(Surface s) {
    switch (s) {
        case Surface::None:
            return "nothing";
        case Surface::Ground:
            return "ground";
        case Surface::Asphalt:
            return "asphalt";
        case Surface::Pavement:
            return "pavement";
        default:
            return "something else";
    }
}

// What a wheel would touch at (x, z): a ray from above against the solid surfaces (not the props
// standing on them: bins, signs and lamp posts).
Surface SurfaceAt(float x, float z) {
    RaycastHit hit;
    const uint32_t surfaces = LayerMask::Everything & ~(1u << LayerMask::NameToLayer("Prop"));
    if (!Physics::Raycast({x, 3, z}, {0, -1, 0}, hit, 6, surfaces, QueryTriggers::Ignore))
        return Surface::None;
    if (std::abs(hit.point.y + 0.05f) < 0.01f) return Surface::Ground;
    if (std::abs(hit.point.y) < 0.01f && hit.layer == LayerMask::NameToLayer("Road")) return Surface::Asphalt;
    if (std::abs(hit.point.y - 0.15f) < 0.01f) return Surface::Pavement;
    return Surface::Other;
}

using RoadSurfaceTest = GeneratedCity;

// Around every node of Jakarta (crossings, T-junctions and the corners of the city), each point
// over a road's asphalt is asphalt and each point over its pavements is pavement, unless it lies on
// another road's asphalt.
TEST_F(RoadSurfaceTest, JunctionsHaveNoHolesAndNoPavementOnTheRoad) {
    Load("Jakarta");
    const json d = Description("Jakarta");
    struct Arm {
        glm::vec3 dir;
        float half, pavement;
    };
    int checked = 0;
    for (auto n = d["nodes"].begin(); n != d["nodes"].end(); ++n) {
        const glm::vec3 node(n.value()[0].get<float>(), 0, n.value()[1].get<float>());
        std::vector<Arm> arms;
        for (const auto& r : d["roads"]) {
            const bool from = r["from"] == n.key(), to = r["to"] == n.key();
            if (!from && !to) continue;
            const auto& other = d["nodes"][r[from ? "to" : "from"].get<std::string>()];
            glm::vec3 far(other[0].get<float>(), 0, other[1].get<float>());
            arms.push_back({CityGeometry::Direction(node, far), r.value("width", 7.0f) * 0.5f, 3.0f});
        }
        for (float x = -22; x <= 22; x += 0.5f) {
            for (float z = -22; z <= 22; z += 0.5f) {
                const glm::vec3 q(x, 0, z);
                Surface want = Surface::None;
                bool onAsphalt = false;
                for (const Arm& a : arms) {
                    float along = glm::dot(q, a.dir),
                          lateral = std::abs(glm::dot(q, CityGeometry::LeftOf(a.dir)));
                    if (along >= -0.3f && lateral <= a.half + 0.3f) onAsphalt = true;
                    if (along >= 0 && lateral <= a.half - 0.3f) want = Surface::Asphalt;
                }
                if (want == Surface::None && !onAsphalt)
                    for (const Arm& a : arms) {
                        float along = glm::dot(q, a.dir),
                              lateral = std::abs(glm::dot(q, CityGeometry::LeftOf(a.dir)));
                        if (along >= 0 && lateral >= a.half + 0.3f && lateral <= a.half + a.pavement - 0.3f)
                            want = Surface::Pavement;
                    }
                if (want == Surface::None) continue;
                ++checked;
                Surface got = SurfaceAt(node.x + x, node.z + z);
                ASSERT_EQ(got, want) << "at node " << n.key() << " offset (" << x << ", " << z
                                     << "): " << Name(got) << " where " << Name(want) << " belongs";
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

struct RoadMeshTest : ::testing::Test {
    Engine engine;
};

TEST_F(RoadMeshTest, ABentRoadIsDrivableRoundItsBendAndItsKerbsStandUp) {
    GameObject& g = GameObject::Create("Road");
    g.SetActive(false);
    g.SetLayer(LayerMask::NameToLayer("Road"));
    RoadMesh& road = g.AddComponent<RoadMesh>();
    road.points = {{0, 0, 0}, {40, 0, 0}, {40, 0, 40}};
    road.width = 8;
    road.pavementWidth = 2;
    road.pavementTrim = {5, 0, 0, 0};
    g.SetActive(true);
    engine.Step(0.02f);
    Physics::SyncTransforms();
    struct Case {
        const char* name;
        glm::vec3 at;
        Surface want;
    };
    const Case cases[] = {
        {"the first straight", {20, 0, 3.5f}, Surface::Asphalt},
        {"the inside of the bend", {36.5f, 0, 3.5f}, Surface::Asphalt},
        {"the outside of the bend (mitred)", {43.7f, 0, -3.2f}, Surface::Asphalt},
        {"the second straight", {37, 0, 30}, Surface::Asphalt},
        {"the left pavement", {20, 0, 5}, Surface::Pavement},
        {"the right pavement", {20, 0, -5}, Surface::Pavement},
        {"the left pavement is trimmed at the start", {3, 0, 5}, Surface::None},
        {"the right one is not", {3, 0, -5}, Surface::Pavement},
        {"beyond the pavement", {20, 0, 6.5f}, Surface::None},
    };
    for (const Case& c : cases) EXPECT_EQ(SurfaceAt(c.at.x, c.at.z), c.want) << c.name;
    // Kerb faces stop a ray running along the asphalt at wheel height into the pavement.
    EXPECT_TRUE(
        Physics::Raycast({20, 0.07f, 0}, {0, 0, 1}, 10, LayerMask::Everything, QueryTriggers::Ignore));
}

TEST_F(RoadMeshTest, TooFewPointsGiveAnErrorNamingTheRoadAndNoSurface) {
    LogCapture log;
    GameObject& g = GameObject::Create("Broken Road");
    g.SetActive(false);
    g.AddComponent<RoadMesh>().points = {{0, 0, 0}};
    g.SetActive(true);
    EXPECT_TRUE(log.ContainsSubstring("RoadMesh on \"Broken Road\""));
    EXPECT_EQ(g.GetComponent<Collider>(), nullptr);
}

}  // namespace
