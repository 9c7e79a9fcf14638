// What tells a driver where to halt, in both generated cities: every stop's name board faces the
// traffic coming in from the pavement and shows that stop's own picture, its bay is painted on the
// road beside the kerb, and every terminal's board faces its incoming traffic too; no tree or road
// sign stands between a board and the lane coming in to it; a board's picture fits even a long name
// inside its border.
#include "mapgen/StopLooks.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_TerminalBehaviour.h"
#include "world/WorldTestMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace trayek;
using mapgen::StopLooks;

namespace {

struct StopLooksTest : world_test::GeneratedCity, ::testing::WithParamInterface<const char*> {};

GameObject* ById(const std::string& id) {
    GameObject* g = GameObject::FindById(id);
    EXPECT_NE(g, nullptr) << id;
    return g;
}

std::string TextureOf(GameObject& g) {
    MeshRenderer* r = g.GetComponent<MeshRenderer>();
    if (!r || r->sharedMaterials.empty() || !r->sharedMaterials[0] || !r->sharedMaterials[0]->mainTexture)
        return "";
    return r->sharedMaterials[0]->mainTexture->path;
}

TEST_P(StopLooksTest, EveryStopAndTerminalHasABoardFacingItsIncomingTrafficFromThePavement) {
    const std::string city = GetParam();
    Load(city);
    int stops = 0, terminals = 0;
    for (Vant_HalteBehaviour* stop : FindObjectsOfType<Vant_HalteBehaviour>()) {
        const std::string id = stop->gameObject().sceneId;
        SCOPED_TRACE(id);
        ++stops;
        GameObject* face = ById(id + "_board_face0");
        GameObject* edge = ById(id + "_bayEdge");
        ASSERT_TRUE(face && edge);
        EXPECT_EQ(TextureOf(*face), StopLooks::SignTexture(city, id.substr(5)));
        // The stop's frame: x against the travel (where the traffic comes from), y away from the
        // road. The board's front is its −z.
        const Transform& s = stop->transform();
        EXPECT_GT(glm::dot(-face->transform().forward(), s.right()), 0.95f) << "faces the traffic coming in";
        EXPECT_GT(glm::dot(face->transform().position() - s.position(), s.up()), 0.4f) << "over the pavement";
        EXPECT_LT(glm::dot(edge->transform().position() - s.position(), s.up()), -1.0f)
            << "the bay on the road";
        EXPECT_NE(TextureOf(*ById(id + "_board_face1")), "") << "read from behind too";
    }
    for (Vant_TerminalBehaviour* t : FindObjectsOfType<Vant_TerminalBehaviour>()) {
        const std::string id = t->gameObject().sceneId;
        SCOPED_TRACE(id);
        ++terminals;
        GameObject* face = ById(id + "_board_face0");
        GameObject* band = ById(id + "_band");
        ASSERT_TRUE(face && band);
        EXPECT_EQ(TextureOf(*face), StopLooks::SignTexture(city, id.substr(5)));
        EXPECT_EQ(TextureOf(*band), TextureOf(*face));
        // The terminal's frame: z along the travel, x to the road.
        const Transform& f = t->transform();
        EXPECT_GT(glm::dot(-face->transform().forward(), -f.forward()), 0.95f)
            << "faces the traffic coming in";
        EXPECT_LT(glm::dot(face->transform().position() - f.position(), f.right()), -0.4f)
            << "over the pavement";
        EXPECT_GT(glm::dot(-band->transform().forward(), f.right()), 0.95f)
            << "the hall's name faces the road";
    }
    EXPECT_GE(stops, 5);
    EXPECT_GE(terminals, 2);
}

// A driver in the kerbside lane sees each stop's board from 100 m in: no tree's crown and no road
// sign's plate stands on the ground between the lane and the board's middle or either end.
TEST_P(StopLooksTest, NoTreeOrRoadSignHidesAStopsBoardFromTheLaneComingIn) {
    Load(GetParam());
    struct Tall {
        const char* prefix;
        float radius;  // m round its post that hide what is behind
    };
    const Tall kinds[] = {{"tree_", 1.5f}, {"sign_", 0.3f}};
    std::vector<std::pair<Transform*, float>> tall;
    for (Transform* t : FindObjectsOfType<Transform>())
        for (const Tall& k : kinds)
            if (t->gameObject().sceneId.rfind(k.prefix, 0) == 0) tall.push_back({t, k.radius});
    ASSERT_GT(tall.size(), 50u);
    auto ground = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
    int stops = 0;
    for (Vant_HalteBehaviour* stop : FindObjectsOfType<Vant_HalteBehaviour>()) {
        const std::string id = stop->gameObject().sceneId;
        SCOPED_TRACE(id);
        GameObject* face = ById(id + "_board_face0");
        ASSERT_NE(face, nullptr);
        ++stops;
        const Transform& b = face->transform();
        // The kerbside lane's middle is the middle of the stop's zone, across from the board; the
        // lane comes in straight out ahead of the board.
        const BoxCollider* zone = stop->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(zone, nullptr);
        const glm::vec3 out = -b.forward(), side = b.right();
        const glm::vec3 lane = stop->transform().TransformPoint(zone->center);
        const float across = glm::dot(lane - b.position(), side);
        for (float end : {-1.3f, 0.0f, 1.3f}) {
            const glm::vec2 target = ground(b.position() + side * end);
            for (float d : {30.0f, 60.0f, 100.0f}) {
                const glm::vec2 eye = ground(b.position() + out * d + side * across);
                for (const auto& [t, radius] : tall) {
                    const glm::vec2 p = ground(t->position()), e = target - eye;
                    const float along = std::clamp(glm::dot(p - eye, e) / glm::dot(e, e), 0.0f, 1.0f);
                    EXPECT_GT(glm::distance(p, eye + e * along), radius)
                        << t->gameObject().sceneId << " stands in the sight line from " << d << " m";
                }
            }
        }
    }
    EXPECT_GE(stops, 5);
}

INSTANTIATE_TEST_SUITE_P(BothCities, StopLooksTest, ::testing::Values("Jakarta", "Bandung"));

TEST(StopLooksPicture, ALongNameIsSetSmallerToStayInsideTheBoard) {
    constexpr int w = 256, h = 128;
    for (const char* name : {"Slipi", "Bendungan Hilir Raya Selatan Jauh Sekali"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> rgba;
        std::string error;
        ASSERT_TRUE(StopLooks::Paint("HALTE", name, w, h, rgba, error)) << error;
        ASSERT_EQ(rgba.size(), size_t(w * h * 4));
        auto white = [&](int x, int y) {
            const unsigned char* p = &rgba[size_t((y * w + x) * 4)];
            return std::min({p[0], p[1], p[2]}) > 200;
        };
        // Inside the white border: letters in the middle, none in the margins beside the name.
        const int border = std::max(2, h / 28) + 1;
        int letters = 0, astray = 0;
        for (int y = border; y < h - border; ++y)
            for (int x = border; x < w - border; ++x) {
                if (!white(x, y)) continue;
                if (x < border + 6 || x >= w - border - 6) ++astray;
                ++letters;
            }
        EXPECT_GT(letters, w * h / 50) << "the name is written";
        EXPECT_EQ(astray, 0) << "and stays clear of the board's edges";
    }
}

// The lit lettering over a board: opaque where the picture has its white letters and rim, clear
// over its blue, so only the letters shine.
TEST(StopLooksPicture, TheGlowLayerIsClearButForTheLettersAndTheRim) {
    constexpr int w = 256, h = 128;
    std::vector<unsigned char> rgba, glow;
    std::string error;
    ASSERT_TRUE(StopLooks::Paint("HALTE", "Slipi", w, h, rgba, error, &glow)) << error;
    ASSERT_EQ(glow.size(), rgba.size());
    int lit = 0, wrong = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const bool white = std::min({rgba[i], rgba[i + 1], rgba[i + 2]}) > 200;
        const bool blue = rgba[i + 2] > rgba[i] + 60 && rgba[i] < 60;
        const unsigned char a = glow[i + 3];
        if (white && a > 200) ++lit;
        if ((white && a < 150) || (blue && a > 40)) ++wrong;
    }
    EXPECT_GT(lit, w * h / 20) << "the letters and the rim glow";
    EXPECT_EQ(wrong, 0) << "nothing of the blue glows, nothing of the white is left dark";
    EXPECT_EQ(StopLooks::GlowTexture("textures/signs/Jakarta-Slipi.png"),
              "textures/signs/Jakarta-Slipi-glow.png");
}

}  // namespace
