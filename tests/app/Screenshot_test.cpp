// Offscreen pictures: a small scene built in code, drawn with the game's renderer and widget
// presenter, matches the stored picture within a tolerance; a changed scene does not. Needs a GL
// 3.3 context (SDL's offscreen driver gives one with no display); without one the test is skipped.
#include "DemoPictures.h"
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/PixelImage.h"

#include "AppTestSupport.h"
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trayek {
namespace {

namespace fs = std::filesystem;
// Any change of size calls for a new stored picture, since the comparison below insists on equal
// sizes before it looks at a pixel.
constexpr int kWidth = 320, kHeight = 180;
// Lies beside the content folder, not inside it. TRAYEK_CONTENT_DIR must not end in a slash:
// parent_path() would then strip only the slash and the path would lead into the content folder.
const fs::path kReference =
    fs::path(TRAYEK_CONTENT_DIR).parent_path() / "tests/app/files/screenshot-reference.png";

// What a test may change in the scene. The defaults are the scene of the stored picture, so
// changing one means writing that picture anew.
struct Variant {
    glm::vec3 boxPosition{-1.2f, 0.5f, 0};
    Color boxColor{0.85f, 0.2f, 0.15f};
    const char* label = "Trayek <color=#ffcc00>42</color>";
};

// Makes a new material on each call, so the texture, transparency or glow a caller sets on it
// afterwards reaches no other shape.
std::shared_ptr<Material> Flat(const char* name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    return m;
}

GameObject& Shape(const char* name, PrimitiveType type, glm::vec3 position, glm::vec3 scale,
                  std::shared_ptr<Material> m) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(position);
    g.transform().SetLocalScale(scale);
    g.AddComponent<MeshFilter>(type);
    g.AddComponent<MeshRenderer>(std::move(m));
    return g;
}

// Ground, a lit box, a textured sphere, a glass pane, a glowing lamp and a far box beyond its
// layer's cull distance (not drawn), fog, and a label and a half-filled bar over them.
void BuildScene(const Variant& v) {
    SceneManager::CreateScene("Picture");
    // These settings are static and outlive a scene, so each build sets them again and does not
    // depend on what was drawn before.
    RenderSettings::ambientLight = Color(0.35f, 0.35f, 0.4f);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0.7f, 0.75f, 0.8f);
    // Linear fog from 8 to 30: the box and the ball, under 7 from the camera, stay clear, while
    // the middle of the ground, about 10.2 away, takes (10.2 - 8) / 22, a tenth of the fog colour.
    RenderSettings::fogStartDistance = 8;
    RenderSettings::fogEndDistance = 30;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({40, -40, 0});
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    Shape("Ground", PrimitiveType::Plane, {0, 0, 5}, {3, 1, 3}, Flat("Ground", Color(0.35f, 0.55f, 0.3f)));
    Shape("Box", PrimitiveType::Box, v.boxPosition, {1, 1, 1}, Flat("Box", v.boxColor))
        .transform()
        .SetEulerAngles({0, 30, 0});
    auto checker = Flat("Checker", Color::white);
    // Looked up by a path relative to the content folder, so Draw sets that folder before it
    // builds the scene.
    checker->mainTexture = Texture::Get("textures/checker.png");
    checker->mainTextureScale = {4, 2};
    Shape("Ball", PrimitiveType::Sphere, {1.2f, 0.6f, 0.5f}, {1.2f, 1.2f, 1.2f}, checker);
    // The pane stands before the box and the ball and overlaps both in the view: its edge, at x
    // 0.6 and 3.5 in front of the camera, hides out to x 0.94 at the ball's depth of 5.5, and the
    // ball begins at 0.6. Blending over both is thus part of the picture.
    auto glass = Flat("Glass", Color(0.2f, 0.4f, 1.0f, 0.45f));
    glass->transparent = true;
    Shape("Glass", PrimitiveType::Box, {0, 0.8f, -1.5f}, {1.2f, 1.6f, 0.05f}, glass);
    // Black of its own, so the colour it shows comes from the emission.
    auto lamp = Flat("Lamp", Color::black);
    lamp->emissionColor = Color(1, 0.85f, 0.3f);
    Shape("Lamp", PrimitiveType::Sphere, {0, 2.2f, 2}, {0.4f, 0.4f, 0.4f}, lamp);
    GameObject& far = Shape("Far", PrimitiveType::Box, {0, 1, 14}, {3, 3, 3}, Flat("Far", Color::magenta));
    far.SetLayer(LayerMask::NameToLayer("Water"));

    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 2.2f, -5});
    cam.transform().LookAt({0, 0.6f, 1});
    Camera& camera = cam.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Skybox;
    // The far box is about 19 from the camera, well past 12. Its magenta appears nowhere else in
    // the scene, so a failing cull is easy to spot.
    camera.layerCullDistances[size_t(LayerMask::NameToLayer("Water"))] = 12;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    // Twice the picture's 320 x 180 each way, so the sizes below come out halved: the 200 x 20 bar
    // covers about 100 x 10 pixels.
    canvas.AddComponent<Canvas>().referenceResolution = {640, 360};
    GameObject& label = GameObject::Create("Label");
    label.transform().SetParent(&canvas.transform(), false);
    auto& rt = label.AddComponent<RectTransform>();
    // Anchor and pivot share the top-left corner, so the position is the gap to it: 12 to the
    // right and 8 down. The bar does the same from the bottom-right corner.
    rt.SetAnchor({0, 1});
    rt.pivot = {0, 1};
    rt.anchoredPosition = {12, -8};
    rt.sizeDelta = {300, 40};
    Text& text = label.AddComponent<Text>();
    text.text = v.label;
    text.fontSize = 28;
    GameObject& bar = GameObject::Create("Bar");
    bar.transform().SetParent(&canvas.transform(), false);
    auto& br = bar.AddComponent<RectTransform>();
    br.SetAnchor({1, 0});
    br.pivot = {1, 0};
    br.anchoredPosition = {-16, 16};
    br.sizeDelta = {200, 20};
    Image& fill = bar.AddComponent<Image>();
    fill.color = Color(0.2f, 0.8f, 0.3f);
    fill.type = Image::Type::Filled;
    fill.SetFillAmount(0.5f);
}

struct Offscreen : ::testing::Test {
    app_test::TempDir content;
    AppWindow window;

    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test's body from running, so Draw never meets a window
        // that failed to open.
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
        // A 2 x 2 checker texture, the only content file the scene uses.
        PixelImage checker;
        checker.width = checker.height = 2;
        checker.rgba = {255, 255, 255, 255, 40, 40, 40, 255, 40, 40, 40, 255, 255, 255, 255, 255};
        ASSERT_TRUE(checker.WritePng(content / "textures/checker.png", error)) << error;
    }

    // Each picture gets its own engine, which must exist before the scene is built and live until
    // the view is drawn. The same engine argument and frame count every time let
    // ChangedSceneDoesNotMatch demand identical pictures.
    PixelImage Draw(const Variant& v) {
        Engine engine(1);
        Content::SetDir(content.path().string());
        BuildScene(v);
        engine.RunFrames(2);
        return app_test::DrawView(window);
    }
};

TEST_F(Offscreen, SceneMatchesTheStoredPicture) {
    PixelImage picture = Draw(Variant{});
    // Checked before the update branch, so a picture of the wrong size is never stored as the
    // reference.
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    std::string error;
    if (const char* update = std::getenv("TRAYEK_UPDATE_REFERENCE"); update && *update == '1') {
        ASSERT_TRUE(picture.WritePng(kReference, error)) << error;
        GTEST_SKIP() << "wrote " << kReference;
    }
    PixelImage reference;
    ASSERT_TRUE(PixelImage::ReadPng(kReference, reference, error)) << kReference << ": " << error;
    auto d = PixelImage::Compare(picture, reference);
    ASSERT_TRUE(d.sameSize);
    // Either limit fails the test: the mean catches a slight shift over the whole picture, the
    // share a strong change in a small part, from 576 of the 57,600 pixels.
    if (d.meanError >= 2.0 || d.differentShare >= 0.01) {
        std::string keep = (fs::temp_directory_path() / "trayek-screenshot-actual.png").string();
        (void)picture.WritePng(keep, error);
        ADD_FAILURE() << "the picture differs from " << kReference << " (mean error " << d.meanError << ", "
                      << d.differentShare * 100 << "% of pixels off); it was written to " << keep;
    }
}

TEST_F(Offscreen, ChangedSceneDoesNotMatch) {
    PixelImage base = Draw(Variant{});
    Variant moved;
    moved.boxPosition = {-0.2f, 0.5f, 1.5f};
    moved.boxColor = Color(0.2f, 0.3f, 0.9f);
    PixelImage changed = Draw(moved);
    Variant relabelled;
    relabelled.label = "Trayek <color=#ff3030>99</color>";
    PixelImage otherLabel = Draw(relabelled);
    auto a = PixelImage::Compare(base, changed);
    auto b = PixelImage::Compare(base, otherLabel);
    EXPECT_GT(a.differentShare, 0.01) << "a moved and recoloured box must show";
    // A label covers little of the picture, so its limit is far lower: 0.0005 of 57,600 pixels,
    // which 29 differing ones exceed.
    EXPECT_GT(b.differentShare, 0.0005) << "a changed label must show";
    EXPECT_EQ(PixelImage::Compare(base, Draw(Variant{})).differentShare, 0.0)
        << "the same scene draws the same";
}

// Needs no window, so it runs even where the Offscreen tests are skipped.
TEST(PixelImage, PngRoundTripAndSizeMismatch) {
    app_test::TempDir dir;
    PixelImage img;
    img.width = 3;
    img.height = 2;
    // Red climbs from 0 to 200 while green falls from 255 to 55, so no two pixels are alike and a
    // swapped pixel or channel would show.
    for (int i = 0; i < 6; ++i)
        img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), uint8_t(255 - i * 40), 7, 255});
    std::string error;
    ASSERT_TRUE(img.WritePng(dir / "a.png", error)) << error;
    PixelImage back;
    ASSERT_TRUE(PixelImage::ReadPng(dir / "a.png", back, error)) << error;
    EXPECT_EQ(back.rgba, img.rgba);
    // 2 x 3 holds the same six pixels and bytes as 3 x 2, so only a check of width and height can
    // tell them apart.
    PixelImage other = img;
    other.width = 2;
    other.height = 3;
    EXPECT_FALSE(PixelImage::Compare(img, other).sameSize);
    EXPECT_FALSE(PixelImage::ReadPng(dir / "missing.png", back, error));
}

}  // namespace
}  // namespace trayek
