/*
 * Builds a drivable scene from primitives and registers the builder under a name, so that loading
 * that name needs no scene file. Small helpers make materials, drawn shapes, solid boxes and
 * interface widgets; the builder places their results. Work runs from light and fog through
 * ground, streets, houses and lamps to the bus, then the camera that targets it. The HUD comes
 * last because it holds references to both the bus's controller and the driving camera.
 */
#include "app/host/DemoScene.h"

#include "app/host/DemoHud.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <memory>
#include <vector>

namespace trayek {
namespace {

// The default black emission means no glow. The result is shared: shapes given the same pointer
// change together when the material is edited.
std::shared_ptr<Material> Flat(const char* name, Color color, Color emission = Color::black) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    m->emissionColor = emission;
    return m;
}

// Position and scale are local, so with a parent they are measured in the parent's space. The
// shape is drawn but gets no collider; use Solid, or add one, for anything the bus should hit.
GameObject& Shape(const char* name, PrimitiveType type, const glm::vec3& position, const glm::vec3& scale,
                  std::shared_ptr<Material> material, Transform* parent = nullptr) {
    GameObject& g = GameObject::Create(name);
    if (parent) g.transform().SetParent(parent, false);
    g.transform().SetLocalPosition(position);
    g.transform().SetLocalScale(scale);
    g.AddComponent<MeshFilter>(type);
    g.AddComponent<MeshRenderer>(std::move(material));
    return g;
}

// The collider gets no size of its own here; the box's extent is set through the transform's scale
// alone.
GameObject& Solid(const char* name, const glm::vec3& position, const glm::vec3& size,
                  std::shared_ptr<Material> m) {
    GameObject& g = Shape(name, PrimitiveType::Box, position, size, std::move(m));
    g.isStatic = true;
    g.AddComponent<BoxCollider>();
    return g;
}

// The anchor also serves as the pivot, so position is the offset from a point of the parent to the
// same point of the widget. Anchor {1, 0} with {-24, 24} puts the widget's bottom right corner 24
// units in and 24 up from the parent's.
GameObject& Widget(const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetParent(&parent.transform(), false);
    g.SetLayer(LayerMask::NameToLayer("UI"));
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchor(anchor);
    rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return g;
}

Text& Label(GameObject& g, const std::string& text, int size, TextAnchor alignment) {
    Text& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = alignment;
    // A label must not catch the pointer: the camera button's caption covers the whole 180 by 56
    // face and would otherwise lie between the click and the button.
    t.raycastTarget = false;
    return t;
}

// The DemoHud component is added before the widgets so its references can be filled in as each one
// is made. The vehicle and camera must already exist.
void BuildHud(VehicleController* vehicle, DrivingCamera& camera) {
    GameObject& canvas = GameObject::Create("HUD");
    canvas.SetLayer(LayerMask::NameToLayer("UI"));
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
    DemoHud& hud = canvas.AddComponent<DemoHud>();
    hud.vehicle = Ref<VehicleController>(vehicle);
    hud.drivingCamera = Ref<DrivingCamera>(&camera);

    GameObject& title = Widget("Title", canvas, {0, 1}, {24, -20}, {600, 40});
    Label(title, "Trayek <color=#ffd24a>demo drive</color>", 28, TextAnchor::UpperLeft).color = Color::white;

    GameObject& panel = Widget("Speed Panel", canvas, {1, 0}, {-24, 24}, {260, 96});
    panel.AddComponent<Image>().color = Color(0.05f, 0.08f, 0.12f, 0.7f);
    GameObject& speed = Widget("Speed", panel, {0.5f, 1}, {0, -8}, {240, 52});
    hud.speedLabel = Ref<Text>(&Label(speed, "0 km/h", 36, TextAnchor::MiddleCenter));
    GameObject& gaugeBack = Widget("Rpm Back", panel, {0.5f, 0}, {0, 14}, {220, 14});
    gaugeBack.AddComponent<Image>().color = Color(1, 1, 1, 0.15f);
    gaugeBack.GetComponent<Image>()->raycastTarget = false;
    GameObject& gauge = Widget("Rpm Gauge", gaugeBack, {0, 0}, {0, 0}, {220, 14});
    Image& fill = gauge.AddComponent<Image>();
    fill.color = Color(0.3f, 0.85f, 0.45f, 1);
    // A filled image shows the share that DemoHud::Update sets: at a fill of 0.5, 110 of the 220
    // units are drawn over the dim backing.
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    hud.rpmGauge = Ref<Image>(&fill);

    GameObject& button = Widget("Camera Button", canvas, {0, 0}, {24, 24}, {180, 56});
    Image& face = button.AddComponent<Image>();
    face.color = Color(0.12f, 0.45f, 0.75f, 0.9f);
    Button& b = button.AddComponent<Button>();
    b.targetGraphic = Ref<Graphic>(&face);
    b.onClick.AddListener(&hud, &DemoHud::NextCamera);
    GameObject& caption = Widget("Caption", button, {0.5f, 0.5f}, {0, 0}, {180, 56});
    Label(caption, "Camera (C)", 22, TextAnchor::MiddleCenter);
}

}  // namespace

// Has to run before the scene is loaded by name; GameHost::Start registers it ahead of its
// LoadScene call.
void DemoScene::Register() { SceneManager::RegisterBuilder(kName, &DemoScene::Build); }

void DemoScene::Build(Scene) {
    RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.5f);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0.62f, 0.72f, 0.82f);
    // Linear fog leaves things clear up to 120 m and hides them fully at 420 m; halfway, at 270 m,
    // it covers half. The camera's far plane must stay beyond the end distance.
    RenderSettings::fogStartDistance = 120;
    RenderSettings::fogEndDistance = 420;

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color(1.0f, 0.96f, 0.88f);
    light.intensity = 1.1f;
    RenderSettings::sun = Ref<Light>(&light);

    // The ground, and a square of streets 120 m across around a block.
    // The ground: drawn as one plane, felt as a mesh of 50 m cells (wheel rays lose precision
    // against one huge box).
    GameObject& ground = Shape("Ground", PrimitiveType::Plane, {0, 0, 0}, {60, 1, 60},
                               Flat("Grass", Color(0.36f, 0.5f, 0.3f)));
    ground.isStatic = true;
    ground.SetLayer(LayerMask::NameToLayer("Road"));
    {
        const float half = 300, cell = 50;
        // Gives 12 cells a side: 13 x 13 = 169 vertices and 288 triangles over a 600 m square
        // centred on the origin.
        const int n = int(2 * half / cell);
        std::vector<glm::vec3> vertices;
        std::vector<int> triangles;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                vertices.emplace_back(-half + cell * float(x), 0, -half + cell * float(z));
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                // Vertices lie in rows of n + 1, so c is the one a row further along z from a. For
                // x = 1, z = 2: a = 27, b = 28, c = 40, d = 41. Both triangles are wound the same
                // way, with the cross product of their edges pointing up; swapping two indices
                // would turn a face downwards.
                int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        }
        // A separate object, because the drawn plane is scaled by 60 while these vertices are
        // already in metres.
        GameObject& floor = GameObject::Create("Ground Collider");
        floor.isStatic = true;
        floor.SetLayer(LayerMask::NameToLayer("Road"));
        floor.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(triangles));
    }
    auto asphalt = Flat("Asphalt", Color(0.22f, 0.22f, 0.24f));
    auto marking = Flat("Marking", Color(0.92f, 0.92f, 0.86f));
    // Sides 0 and 1 run along z at x = -60 and 60; sides 2 and 3 run along x at z = -60 and 60.
    // Each is 132 m long, the 120 m square plus one 12 m road width, so the corners are filled.
    // The crossing pairs differ in height by 1 mm, and the dashes sit higher still, so overlapping
    // faces do not flicker. None has a collider: the wheels run on the ground mesh.
    for (int side = 0; side < 4; ++side) {
        bool alongZ = side < 2;
        float offset = side % 2 == 0 ? -60.0f : 60.0f;
        glm::vec3 pos = alongZ ? glm::vec3(offset, 0.005f, 0) : glm::vec3(0, 0.006f, offset);
        glm::vec3 size = alongZ ? glm::vec3(12, 0.01f, 132) : glm::vec3(132, 0.01f, 12);
        Shape("Road", PrimitiveType::Box, pos, size, asphalt).isStatic = true;
        for (int d = -6; d <= 6; ++d) {
            glm::vec3 dash =
                alongZ ? glm::vec3(offset, 0.012f, float(d) * 10) : glm::vec3(float(d) * 10, 0.012f, offset);
            glm::vec3 dashSize = alongZ ? glm::vec3(0.2f, 0.01f, 4) : glm::vec3(4, 0.01f, 0.2f);
            Shape("Marking", PrimitiveType::Box, dash, dashSize, marking).isStatic = true;
        }
    }

    // Houses inside and outside the square; colours from the seeded source, so a seed is a town.
    const Color walls[] = {Color(0.85f, 0.78f, 0.62f), Color(0.78f, 0.5f, 0.38f), Color(0.62f, 0.7f, 0.78f),
                           Color(0.9f, 0.88f, 0.84f), Color(0.7f, 0.75f, 0.55f)};
    // Even houses stand inside the square, 44 m from the centre, and odd ones outside at 78 m; the
    // sign of across picks the opposite side. With the street covering 54 to 66 m and houses at
    // most 12 m wide, an inner one ends by 50 m and an outer one starts at 72 m, clear of the
    // road. Adding or moving a Random call here changes the town a seed gives.
    for (int i = 0; i < 40; ++i) {
        float along = Random::Range(-44.0f, 44.0f);
        bool inner = i % 2 == 0;
        int side = Random::Range(0, 4);
        float across = inner ? -60.0f + 16.0f : -60.0f - 18.0f;
        float x = side < 2 ? (side == 0 ? across : -across) : along;
        float z = side < 2 ? along : (side == 2 ? across : -across);
        glm::vec3 size(Random::Range(6.0f, 12.0f), Random::Range(4.0f, 14.0f), Random::Range(6.0f, 12.0f));
        // The upper bound is the number of entries in walls; change the two together.
        auto wall = Flat("Wall", walls[Random::Range(0, 5)]);
        // The centre is raised by half the height so the house stands on the ground: a 10 m house
        // is centred at y = 5.
        Solid("House", {x, size.y * 0.5f, z}, size, wall);
    }

    // Street lamps along the west street.
    auto pole = Flat("Pole", Color(0.3f, 0.3f, 0.32f));
    auto lamp = Flat("Lamp", Color(1, 0.95f, 0.8f), Color(1.0f, 0.9f, 0.6f));
    // Five lamps at z = -50 to 50, 1 m beyond the road's west edge at x = -66. They glow through
    // their material's emission; no Light is added, and the poles have no collider.
    for (int i = -2; i <= 2; ++i) {
        GameObject& p = Shape("Street Lamp", PrimitiveType::Cylinder, {-67, 2.5f, float(i) * 25},
                              {0.25f, 2.5f, 0.25f}, pole);
        p.isStatic = true;
        Shape("Lamp", PrimitiveType::Sphere, {-67, 5.2f, float(i) * 25}, {0.7f, 0.7f, 0.7f}, lamp).isStatic =
            true;
    }

    // The bus, on the west street facing north.
    GameObject& bus = GameObject::Create("Bus");
    bus.SetTag("Player");
    bus.SetLayer(LayerMask::NameToLayer("Player"));
    bus.transform().SetPosition({-62.5f, 0.6f, -20});
    BoxCollider& hull = bus.AddComponent<BoxCollider>();
    // The same size and centre as the drawn Body below, so keep them in step. In bus space it
    // spans y = 0.7 to 3.3, leaving the space under the floor to the wheels.
    hull.size = {2.5f, 2.6f, 11.0f};
    hull.center = {0, 2.0f, 0.3f};
    bus.AddComponent<Rigidbody>();
    const VehicleData data = VehicleData::CityBus();
    // One wheel object is made for each entry, and the same data then goes to the controller, so
    // wheel count and positions agree between them.
    for (const WheelData& w : data.wheels) {
        GameObject& wheel = GameObject::Create("Wheel");
        wheel.transform().SetParent(&bus.transform(), false);
        wheel.transform().SetLocalPosition(w.position);
        wheel.AddComponent<WheelCollider>();
    }
    bus.AddComponent<VehicleController>().data = data;
    auto paint = Flat("Bus Paint", Color(0.12f, 0.45f, 0.75f));
    auto glass = Flat("Bus Glass", Color(0.15f, 0.2f, 0.25f, 0.8f));
    glass->transparent = true;
    auto tyre = Flat("Tyre", Color(0.08f, 0.08f, 0.08f));
    auto headlamp = Flat("Headlamp", Color(1, 1, 0.9f), Color(0.9f, 0.9f, 0.7f));
    Shape("Body", PrimitiveType::Box, {0, 2.0f, 0.3f}, {2.5f, 2.6f, 11.0f}, paint, &bus.transform());
    Shape("Windscreen", PrimitiveType::Box, {0, 2.5f, 5.81f}, {2.3f, 1.3f, 0.05f}, glass, &bus.transform());
    // At 2.52 m wide against the body's 2.5 m, the glass stands 1 cm proud of each side; flush
    // faces would flicker. The windscreen and headlamps likewise reach just past the front at z =
    // 5.8.
    Shape("Windows", PrimitiveType::Box, {0, 2.6f, 0.2f}, {2.52f, 0.9f, 9.6f}, glass, &bus.transform());
    Shape("Headlamp L", PrimitiveType::Box, {-0.9f, 1.1f, 5.82f}, {0.4f, 0.2f, 0.05f}, headlamp,
          &bus.transform());
    Shape("Headlamp R", PrimitiveType::Box, {0.9f, 1.1f, 5.82f}, {0.4f, 0.2f, 0.05f}, headlamp,
          &bus.transform());
    // These tyres are for show and are placed by hand, not from the vehicle data, so a change of
    // wheel layout has to be made here too.
    for (glm::vec3 w : {glm::vec3(-1.05f, 0.5f, 3.3f), glm::vec3(1.05f, 0.5f, 3.3f),
                        glm::vec3(-1.0f, 0.5f, -2.7f), glm::vec3(1.0f, 0.5f, -2.7f)}) {
        GameObject& t =
            Shape("Tyre", PrimitiveType::Cylinder, w, {1.0f, 0.15f, 1.0f}, tyre, &bus.transform());
        // The cylinder's axis is its local y; a quarter turn about z lays it along the axle,
        // making the 0.15 scale the tyre's width.
        t.transform().SetLocalRotation(Mathf::Euler(0, 0, 90));
    }
    GameObject& cabin = GameObject::Create("CabinPoint");
    cabin.transform().SetParent(&bus.transform(), false);
    // In bus space: on the side of Headlamp L and 1 m behind the front of the hull. As a child it
    // moves with the bus.
    cabin.transform().SetLocalPosition({-0.6f, 2.4f, 4.8f});

    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.farClipPlane = 450;
    camera.clearFlags = CameraClearFlags::SolidColor;
    // Matching the fog colour lets distant ground fade into the background without a visible edge,
    // so the fog has to be set first.
    camera.backgroundColor = RenderSettings::fogColor;
    DrivingCamera& driving = cam.AddComponent<DrivingCamera>();
    driving.target = Ref<Transform>(&bus.transform());

    BuildHud(bus.GetComponent<VehicleController>(), driving);
}

}  // namespace trayek
