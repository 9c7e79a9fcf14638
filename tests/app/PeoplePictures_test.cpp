// People and stops as the player sees them, drawn offscreen: a passenger in mid-stride has its
// legs elsewhere than a moment later (a figure standing still, the counter-case, keeps them put),
// and a stop's name board reads from 30 m and shows from 100 m on the approach (with the board
// taken away, the counter-case, the same spot shows the street behind). The figure's pictures and
// the boards with their surroundings match stored references within a tolerance. Needs a GL 3.3
// context (SDL's offscreen driver gives one); without one it is skipped.
// TRAYEK_UPDATE_REFERENCE=1 writes the pictures as the new references (look at them before
// keeping them).
#include "app/backends/AppWindow.h"
#include "app/backends/PixelImage.h"

#include "AppTestSupport.h"
#include "DemoPictures.h"
#include "platform/anim/Animator.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace trayek {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 320, kHeight = 180;

fs::path ReferenceOf(const std::string& name) {
    return fs::path(TRAYEK_CONTENT_DIR).parent_path() / ("tests/app/files/people-" + name + ".png");
}

bool Updating() {
    const char* u = std::getenv("TRAYEK_UPDATE_REFERENCE");
    return u && *u == '1';
}

// A rectangle of the picture, in pixels from the top-left corner.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The mean difference of two pictures inside `a` (0..255 per channel).
double MeanDifference(const PixelImage& p, const PixelImage& q, const Area& a) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, a.y0); y < std::min(p.height, a.y1); ++y)
        for (int x = std::max(0, a.x0); x < std::min(p.width, a.x1); ++x) {
            const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
            const uint8_t* d = &q.rgba[size_t(4 * (y * q.width + x))];
            sum += std::abs(c[0] - d[0]) + std::abs(c[1] - d[1]) + std::abs(c[2] - d[2]);
            n += 3;
        }
    return n ? sum / n : 0;
}

struct PeoplePictures : ::testing::Test {
    app_test::TempDir dir;
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

    // The demo drive at noon after `seconds`; `arrange` then sets the scene up, and the world is
    // drawn from the main camera.
    PixelImage Draw(const std::string& name, double seconds, const std::function<void()>& arrange) {
        return app_test::DrawWorld(
            window, app_test::NoonDemo(seconds, (dir / name).string(), kWidth, kHeight), arrange);
    }

    // Compares with the stored reference (or writes it when updating).
    void MatchesReference(const PixelImage& picture, const std::string& name) {
        std::string error;
        if (Updating()) {
            ASSERT_TRUE(picture.WritePng(ReferenceOf(name), error)) << error;
            return;
        }
        PixelImage reference;
        ASSERT_TRUE(PixelImage::ReadPng(ReferenceOf(name), reference, error)) << error;
        const auto d = PixelImage::Compare(picture, reference);
        ASSERT_TRUE(d.sameSize);
        if (d.meanError >= 4.0 || d.differentShare >= 0.04) {
            const fs::path keep = fs::temp_directory_path() / ("trayek-people-" + name + ".png");
            (void)picture.WritePng(keep, error);
            ADD_FAILURE() << name << " differs from " << ReferenceOf(name) << " (mean error " << d.meanError
                          << ", " << d.differentShare * 100 << "% of pixels off); written to " << keep;
        }
    }

    // The part of `p` inside `a`.
    static PixelImage Crop(const PixelImage& p, const Area& a) {
        PixelImage out;
        out.width = std::max(0, std::min(p.width, a.x1) - std::max(0, a.x0));
        out.height = std::max(0, std::min(p.height, a.y1) - std::max(0, a.y0));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const uint8_t* c =
                    &p.rgba[size_t(4 * ((y + std::max(0, a.y0)) * p.width + x + std::max(0, a.x0)))];
                out.rgba.insert(out.rgba.end(), c, c + 4);
            }
        return out;
    }

    static glm::vec2 Pixel(const Camera& cam, const glm::vec3& p) {
        const glm::vec3 v = cam.WorldToViewportPoint(p);
        return {v.x * kWidth, (1.0f - v.y) * kHeight};
    }
};

// The world as the main camera sees it, without the minimap drawn over it.
void OnlyTheMainCamera() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c != Camera::main()) c->SetEnabled(false);
}

// The approach face of the first stop's name board in Jakarta, or null.
Transform* BoardFace() {
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
        if (r->gameObject().sceneId == "stop_Slipi_board_face0") return &r->transform();
    return nullptr;
}

// Puts the main camera where a driver's eyes are, `distance` m before the board in the kerbside
// lane and 2.5 m up (the board stands across the pavement, its middle 2 m from the kerb), looking
// at it with the pixels the middle of a 1280x720 view has; the board's area in the picture.
Area LookAtBoard(const Transform& face, float distance) {
    const glm::vec3 centre = face.position(), out = -face.forward(), up = face.up(), side = face.right();
    glm::vec3 eye = centre + out * distance + side * 3.9f;
    eye.y = 2.5f;
    Camera* cam = Camera::main();
    if (!cam) {
        ADD_FAILURE() << "no main camera";
        return {};
    }
    OnlyTheMainCamera();
    cam->fieldOfView = 2 * std::atan(std::tan(30 * Mathf::Deg2Rad) * kHeight / 720.0f) * Mathf::Rad2Deg;
    cam->transform().SetPosition(eye);
    cam->transform().SetRotation(Mathf::LookRotation(glm::normalize(centre - eye), up));
    const glm::vec3 halfW = side * 1.7f, halfH = up * 0.85f;
    const glm::vec2 a = PeoplePictures::Pixel(*cam, centre - halfW + halfH);
    const glm::vec2 b = PeoplePictures::Pixel(*cam, centre + halfW - halfH);
    return {int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)) + 1,
            int(std::max(a.y, b.y)) + 1};
}

// A stage high above the city: a pale wall and floor, the camera 4 m from a figure seen from
// its side.
constexpr glm::vec3 kStage{0, 150, 0};

GameObject* StageWithFigure(const char* templ) {
    auto box = [](const glm::vec3& at, const glm::vec3& size) {
        GameObject& g = GameObject::Create("Stage");
        g.transform().SetPosition(at);
        g.transform().SetLocalScale(size);
        g.AddComponent<MeshFilter>().mesh = Mesh::Primitive(PrimitiveType::Box);
        auto m = std::make_shared<Material>("StageWall");
        m->color = Color(0.85f, 0.85f, 0.8f, 1);
        g.AddComponent<MeshRenderer>().SetSharedMaterial(m);
    };
    box(kStage + glm::vec3(0, 2, 3), {12, 6, 0.2f});
    box(kStage + glm::vec3(0, -0.05f, 0), {12, 0.1f, 8});
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    OnlyTheMainCamera();
    cam->transform().SetPosition(kStage + glm::vec3(0, 1.0f, -3.2f));
    cam->transform().SetRotation(Mathf::LookRotation(glm::vec3(0, -0.05f, 1)));
    return TemplateLibrary::Instantiate(templ, kStage, Mathf::LookRotation(Mathf::Right));
}

TEST_F(PeoplePictures, AWalkingPassengersLegsMoveBetweenTwoMomentsOfItsStride) {
    struct Moment {
        const char* name;
        const char* state;
        float time;
    };
    // Half a stride apart: the left foot lands, then the right one swings through.
    const Moment moments[] = {{"walk-0", "Walk", 0.0f},
                              {"walk-1", "Walk", 0.3f},
                              {"stand-0", "Stand", 0.0f},
                              {"stand-1", "Stand", 0.3f}};
    std::map<std::string, PixelImage> pictures;
    Area legs, body;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        pictures[m.name] = Draw(m.name, 1, [&] {
            GameObject* figure = StageWithFigure("Passenger1");
            ASSERT_NE(figure, nullptr);
            Animator* a = figure->GetComponent<Animator>();
            ASSERT_NE(a, nullptr);
            a->Play(m.state, -1, m.time);
            a->Evaluate(0);
            const Camera& cam = *Camera::main();
            const glm::vec2 hip = Pixel(cam, kStage + glm::vec3(0, 0.9f, 0));
            const glm::vec2 feet = Pixel(cam, kStage);
            const glm::vec2 head = Pixel(cam, kStage + glm::vec3(0, 1.8f, 0));
            const float half = (feet.y - hip.y) * 0.8f;
            legs = {int(feet.x - half), int(hip.y), int(feet.x + half), int(feet.y) + 2};
            body = {int(feet.x - half), int(head.y), int(feet.x + half), int(hip.y)};
        });
        MatchesReference(pictures[m.name], m.name);
    }
    ASSERT_GT(legs.y1 - legs.y0, 20) << "the legs are big enough to tell apart";
    const double walking = MeanDifference(pictures["walk-0"], pictures["walk-1"], legs);
    const double standing = MeanDifference(pictures["stand-0"], pictures["stand-1"], legs);
    EXPECT_GT(walking, 10.0) << "the legs have moved between the two moments of the walk";
    EXPECT_LT(standing, 1.5) << "the counter-case: a figure standing still keeps its legs where they were";
    EXPECT_GT(MeanDifference(pictures["walk-0"], pictures["stand-0"], body), 2.0)
        << "walking swings the arms too";
    if (Updating()) GTEST_SKIP() << "wrote the references";
}

TEST_F(PeoplePictures, AStopsNameBoardReadsFrom30MetresAndShowsFrom100OnTheApproach) {
    struct View {
        const char* name;
        float distance;
        bool board;
    };
    const View views[] = {{"board-30", 30, true},
                          {"board-gone-30", 30, false},
                          {"board-100", 100, true},
                          {"board-gone-100", 100, false}};
    std::map<std::string, PixelImage> pictures;
    std::map<std::string, Area> where;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        pictures[v.name] = Draw(v.name, 1, [&] {
            const Transform* face = BoardFace();
            ASSERT_NE(face, nullptr) << "Slipi has a name board";
            where[v.name] = LookAtBoard(*face, v.distance);
            if (!v.board)
                for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
                    if (r->gameObject().sceneId.rfind("stop_Slipi_board", 0) == 0) r->SetEnabled(false);
        });
        // The board and what stands right round it are compared; the street behind it is the
        // city's, whose pictures have their own test.
        if (v.board) {
            const Area& a = where[v.name];
            const int mx = (a.x1 - a.x0) / 4, my = (a.y1 - a.y0) / 4;
            MatchesReference(Crop(pictures[v.name], {a.x0 - mx, a.y0 - my, a.x1 + mx, a.y1 + my}), v.name);
        }
    }
    const Area& near = where["board-30"];
    const Area& far = where["board-100"];
    ASSERT_GT(far.x1 - far.x0, 12) << "at 100 m the board spans more than a few pixels of a 1280x720 view";
    EXPECT_GT(MeanDifference(pictures["board-30"], pictures["board-gone-30"], near), 20.0)
        << "at 30 m the board stands where the street would show (the counter-case: the board taken away)";
    EXPECT_GT(MeanDifference(pictures["board-100"], pictures["board-gone-100"], far), 12.0)
        << "at 100 m the board still shows";
    // The name reads at 30 m: inside the board's border its white letters stand out on the blue.
    const PixelImage& p = pictures["board-30"];
    const int dx = (near.x1 - near.x0) / 8, dy = (near.y1 - near.y0) / 8;
    int letters = 0, blue = 0;
    for (int y = near.y0 + dy; y < near.y1 - dy; ++y)
        for (int x = near.x0 + dx; x < near.x1 - dx; ++x) {
            const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
            if (std::min({c[0], c[1], c[2]}) > 140) ++letters;
            if (c[2] > 100 && c[2] > c[0] + 40 && c[2] > c[1] + 20) ++blue;
        }
    const int inside = (near.x1 - near.x0 - 2 * dx) * (near.y1 - near.y0 - 2 * dy);
    EXPECT_GT(letters, inside / 20) << "the letters show";
    EXPECT_GT(blue, inside / 2) << "on the board's blue";
    if (Updating()) GTEST_SKIP() << "wrote the references";
}

// At night with a street lamp right before it, a stop's board keeps its blue and its lettering
// shines white on it (the lamp does not wash it out); the counter-case, its glowing layer taken
// away, shows the letters are the glow's: they then barely stand out at all.
TEST_F(PeoplePictures, AtNightBesideALampABoardKeepsItsBlueAndItsLettersShine) {
    struct View {
        const char* name;
        bool glow;
    };
    const View views[] = {{"board-night", true}, {"board-night-unlit", false}};
    std::map<std::string, PixelImage> pictures;
    Area board;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        AppOptions o = app_test::NoonDemo(1, (dir / v.name).string(), kWidth, kHeight);
        o.weather = "nightWheather";
        pictures[v.name] = app_test::DrawWorld(window, o, [&] {
            const Transform* face = BoardFace();
            ASSERT_NE(face, nullptr);
            const glm::vec3 centre = face->position(), out = -face->forward(), up = face->up();
            // The nearest lamp brought to stand just before the board, over the pavement.
            Light* lamp = nullptr;
            for (Light* l : FindObjectsOfType<Light>())
                if (l->type == LightType::Point &&
                    (!lamp || glm::distance(l->transform().position(), centre) <
                                  glm::distance(lamp->transform().position(), centre)))
                    lamp = l;
            ASSERT_NE(lamp, nullptr) << "the city's lamps are lit at night";
            lamp->transform().SetPosition(centre + out * 2.5f + up * 2.5f);
            board = LookAtBoard(*face, 20.0f);
            if (!v.glow)
                for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
                    if (r->gameObject().sceneId.rfind("stop_Slipi_board_glow", 0) == 0) r->SetEnabled(false);
        });
        if (v.glow) {
            const int mx = (board.x1 - board.x0) / 4, my = (board.y1 - board.y0) / 4;
            MatchesReference(
                Crop(pictures[v.name], {board.x0 - mx, board.y0 - my, board.x1 + mx, board.y1 + my}), v.name);
        }
    }
    ASSERT_GT(board.x1 - board.x0, 30);
    // Inside the board's border: white letters, and the blue round them, and how pale that blue is
    // (the mean of its red: a lamp washing the board out turns it towards white).
    double pale = 0;
    auto count = [&](const PixelImage& p, int& letters, int& blue) {
        const int dx = (board.x1 - board.x0) / 8, dy = (board.y1 - board.y0) / 8;
        letters = blue = 0;
        pale = 0;
        for (int y = board.y0 + dy; y < board.y1 - dy; ++y)
            for (int x = board.x0 + dx; x < board.x1 - dx; ++x) {
                const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
                if (std::min({c[0], c[1], c[2]}) > 170) ++letters;
                if (c[2] > 90 && c[2] > c[0] + 50 && c[2] > c[1] + 25) {
                    ++blue;
                    pale += c[0];
                }
            }
        pale /= std::max(1, blue);
        return (board.x1 - board.x0 - 2 * dx) * (board.y1 - board.y0 - 2 * dy);
    };
    int letters = 0, blue = 0, unlitLetters = 0, unlitBlue = 0;
    const int inside = count(pictures["board-night"], letters, blue);
    const double paleness = pale;
    count(pictures["board-night-unlit"], unlitLetters, unlitBlue);
    EXPECT_GT(letters, inside / 20) << "the letters shine";
    EXPECT_GT(blue, inside / 2) << "on the board's blue";
    EXPECT_LT(paleness, 60) << "which the lamp leaves a deep blue, not washed out towards white";
    EXPECT_LT(unlitLetters, letters / 3) << "the counter-case: without the glow the letters hardly show";
    if (Updating()) GTEST_SKIP() << "wrote the references";
}

}  // namespace
}  // namespace trayek
