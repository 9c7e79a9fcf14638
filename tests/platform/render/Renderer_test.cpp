// Renderers: own material copies against shared materials, world boxes under rotation and scale,
// the render world's lists following activation, visibility events as things enter and leave
// the view, and static batching.
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Color32.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/StaticBatchingUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace trayek;

namespace {
// The engine is declared first so that it is there when the scene is created, and goes last.
struct RendererTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    // Makes an object with a unit box mesh, at the origin unless a position is given. Renderer and
    // filter sit on the same object, which is how the renderer finds its mesh.
    MeshRenderer& NewBox(const std::string& name, glm::vec3 position = {}) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(position);
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        return g.AddComponent<MeshRenderer>();
    }
};
}  // namespace

TEST_F(RendererTest, OwnMaterialCopiesLeaveTheSharedOneAlone) {
    std::shared_ptr<Material> paint = Material::Named("BusPaint");
    MeshRenderer& a = NewBox("a");
    MeshRenderer& b = NewBox("b");
    a.SetSharedMaterial(paint);
    b.SetSharedMaterial(paint);

    // The first material() call copies the shared material and puts the copy in its place on this
    // renderer. From then on material() and sharedMaterial() both return that copy, while b still
    // points at the original.
    std::shared_ptr<Material> own = a.material();
    own->color = Color::red;
    own->mainTextureOffset = {0, 0.56f};
    EXPECT_NE(own, paint);
    EXPECT_EQ(own->name, "BusPaint (Instance)");
    EXPECT_EQ(a.material(), own) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial(), own) << "and is what the renderer draws";
    EXPECT_EQ(paint->color, Color::white);
    EXPECT_EQ(b.sharedMaterial(), paint);

    // Handing one renderer's copy to another shares it; the other makes its own on material().
    b.SetSharedMaterial(own);
    // The material b holds is already an instance, but it belongs to a. Ownership is therefore
    // kept per renderer, and b copies it once more.
    EXPECT_NE(b.material(), own);
    // The order matters: b made its copy in the check above, before this property existed, and the
    // later b.material() returns that same copy. Had b not copied yet, it would still have taken
    // a's instance, not this material.
    paint->SetColor("_TintColor", {1, 1, 1, 0.5f});
    EXPECT_EQ(Material::Named("BusPaint")->GetColor("_TintColor").a, 0.5f)
        << "changing the shared one changes it for all";
    EXPECT_FALSE(b.material()->HasProperty("_TintColor")) << "copied before the change";
}

TEST_F(RendererTest, WorldBoxFollowsRotationScaleAndParent) {
    MeshRenderer& r = NewBox("r", {10, 0, 0});
    Transform& t = r.transform();
    t.SetRotation(Mathf::Euler(0, 45, 0));
    t.SetLocalScale({2, 1, 1});
    // A 2 × 1 × 1 block turned 45° about y spans (2 + 1)·cos 45° across x and z.
    const float span = 3 * std::cos(45 * Mathf::Deg2Rad);
    // The box is axis-aligned in the world, so turning the block widens it: 3 × 0.7071 ≈ 2.121 in
    // x and z. Height is untouched by a turn about y and stays 1.
    Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.size.x, span, 1e-4f);
    EXPECT_NEAR(b.size.y, 1, 1e-4f);
    EXPECT_NEAR(b.size.z, span, 1e-4f);

    GameObject& parent = GameObject::Create("bus", scene);
    // The parent is still at the origin here, so the box stays at height 0. Moving the parent to y
    // = 5 then carries it to 5 without any call on the child.
    t.SetParent(&parent.transform(), true);
    parent.transform().SetPosition({0, 5, 0});
    EXPECT_NEAR(r.bounds().center.y, 5, 1e-4f) << "a moved parent moves the box";
    // The cylinder primitive is 2 high where the box is 1. The filter's mesh is switched directly,
    // so bounds() has to look at the current mesh and not at remembered extents.
    r.meshFilter()->mesh = Mesh::Primitive(PrimitiveType::Cylinder);
    EXPECT_NEAR(r.bounds().size.y, 2, 1e-4f) << "a switched mesh changes the box";

    // Without a mesh there are no extents, and the result is a box of zero size at the object's
    // position, not at the origin.
    MeshRenderer& empty = GameObject::Create("no mesh", scene).AddComponent<MeshRenderer>();
    empty.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(empty.bounds().center, glm::vec3(1, 2, 3));
    EXPECT_EQ(empty.bounds().size, glm::vec3(0));
}

TEST_F(RendererTest, RenderWorldListsFollowActivation) {
    MeshRenderer& a = NewBox("a");
    MeshRenderer& b = NewBox("b");
    Light& lamp = GameObject::Create("lamp", scene).AddComponent<Light>();
    RenderWorld& world = RenderWorld::Get();
    // Generic over the list type and comparing by address, so it can search any of the world's
    // lists of pointers.
    auto has = [](const auto& list, const void* item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    EXPECT_EQ(world.meshRenderers().size(), 2u);
    EXPECT_EQ(world.lights().size(), 1u);

    // Two ways off the lists: switching off the component itself, and deactivating the object that
    // holds it.
    a.SetEnabled(false);
    lamp.gameObject().SetActive(false);
    EXPECT_FALSE(has(world.meshRenderers(), &a));
    EXPECT_TRUE(has(world.meshRenderers(), &b));
    EXPECT_TRUE(world.lights().empty());

    // With a disabled, the list holds b and its copy, which makes two.
    GameObject& copy = Instantiate(b.gameObject());
    EXPECT_EQ(world.meshRenderers().size(), 2u) << "the copy lists itself";
    Destroy(&b.gameObject());
    // The list is read only after a step, which gives Destroy a frame to take effect.
    engine.Step(0.02f);
    ASSERT_EQ(world.meshRenderers().size(), 1u);
    EXPECT_EQ(world.meshRenderers()[0], copy.GetComponent<MeshRenderer>());
    EXPECT_EQ(world.renderers().size(), 1u);

    GameObject& prop = GameObject::Create("template", TemplateScene());
    prop.AddComponent<MeshFilter>(PrimitiveType::Box);
    prop.AddComponent<MeshRenderer>();
    EXPECT_EQ(world.meshRenderers().size(), 1u) << "templates are never drawn";
}

TEST_F(RendererTest, VisibilityEventsFireOnceAsTheViewChanges) {
    GameObject& camObject = GameObject::Create("cam", scene);
    // The camera stays at the origin looking along +z, so z = 20 is in view and z = -20 is behind
    // it.
    camObject.AddComponent<Camera>();
    MeshRenderer& r = NewBox("flare", {0, 0, 20});
    // This local goes before the fixture's engine does. The test ends with the renderer unseen, so
    // no leaving is left to be reported into it during teardown.
    std::vector<std::string> events;
    r.OnBecameVisible.Add(Delegate<>::Bind(this, 1, [&] { events.push_back("visible"); }));
    r.OnBecameInvisible.Add(Delegate<>::Bind(this, 2, [&] { events.push_back("invisible"); }));

    engine.Step(0.02f);
    EXPECT_TRUE(r.isVisible());
    // A second step with nothing moved must add no event; the doubled steps after the move check
    // the same for leaving.
    engine.Step(0.02f);
    r.transform().SetPosition({0, 0, -20});
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_FALSE(r.isVisible());
    r.transform().SetPosition({0, 0, 20});
    engine.Step(0.02f);
    // Disabling reports the leaving at once: the events are compared straight after, with no step
    // between.
    r.SetEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));

    r.SetEnabled(true);
    camObject.GetComponent<Camera>()->SetEnabled(false);
    engine.Step(0.02f);
    EXPECT_FALSE(r.isVisible()) << "no enabled camera sees it";
}

TEST_F(RendererTest, StaticBatchingMarksMeshRenderersUnderTheGivenObjects) {
    GameObject& city = GameObject::Create("city", scene);
    MeshRenderer& house = NewBox("house");
    MeshRenderer& shop = NewBox("shop");
    MeshRenderer& car = NewBox("car");
    // Builds city > house > shop, with car outside. Only house is handed to Combine, so shop is
    // reached as its child, and city serves as the root without being in the list.
    house.transform().SetParent(&city.transform());
    shop.transform().SetParent(&house.transform());
    shop.gameObject().SetActive(false);

    StaticBatchingUtility::Combine({&house.gameObject()}, city);
    EXPECT_TRUE(house.isPartOfStaticBatch());
    EXPECT_TRUE(shop.isPartOfStaticBatch()) << "inactive children are combined too";
    EXPECT_EQ(shop.staticBatchRoot(), &city);
    EXPECT_FALSE(car.isPartOfStaticBatch());
    EXPECT_FALSE(Instantiate(house.gameObject()).GetComponent<MeshRenderer>()->isPartOfStaticBatch())
        << "a copy is not in the batch";
}

TEST(Color32Test, ChannelsRoundHalvesToEven) {
    // 0.5 × 255 = 127.5 lies halfway between two integers and goes to the even one, 128.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    // Channels are clamped before scaling, so -1 gives 0 and 2 gives 255. The other two are not
    // halves: 0.502 × 255 ≈ 128.01 and 0.498 × 255 ≈ 126.99 round to the nearest integer.
    EXPECT_EQ(Color32(Color(-1, 2, 0.502f, 0.498f)), Color32(0, 255, 128, 127));
}
