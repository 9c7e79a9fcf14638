/*
 * Places the minimap camera over the bus, switches its Camera by a stored preference and fits its
 * viewport to a HUD frame. Awake publishes the component through Instance, which is how the static
 * SetShown reaches a live map; with none alive, the choice is only stored and the next Awake reads
 * it. The position is set on enabling, while the viewport is recomputed in every LateUpdate.
 */
#include "world/Vant_MinimapCamera.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/vehicle/VehicleController.h"

trayek::Ref<Vant_MinimapCamera> Vant_MinimapCamera::Instance;

TRAYEK_STATIC_RESET(Vant_MinimapCamera) { Vant_MinimapCamera::Instance.Reset(); }

REGISTER_COMPONENT(Vant_MinimapCamera, trayek::Component).Field("frame", &Vant_MinimapCamera::frame);

bool Vant_MinimapCamera::Shown() { return trayek::PlayerPrefs::GetInt(MINIMAP, 1) != 0; }

void Vant_MinimapCamera::SetShown(bool shown) {
    trayek::PlayerPrefs::SetInt(MINIMAP, shown ? 1 : 0);
    if (Vant_MinimapCamera* m = Instance.Get()) m->Apply(shown);
}

void Vant_MinimapCamera::Awake() {
    Instance = trayek::Ref<Vant_MinimapCamera>(this);
    Apply(Shown());
    FitToFrame();
}

void Vant_MinimapCamera::OnDestroy() {
    // Clears the reference only if it still points here; another minimap may have claimed it in
    // its own Awake, and that one must stay reachable.
    if (Instance.Get() == this) Instance.Reset();
}

void Vant_MinimapCamera::Apply(bool shown) {
    if (trayek::Camera* c = GetComponent<trayek::Camera>()) c->SetEnabled(shown);
}

void Vant_MinimapCamera::MoveToBus() {
    trayek::VehicleController* bus = Vant_BusElementAssistant::Vehicle();
    if (!bus) return;
    glm::vec3 b = bus->transform().position(), p = transform().position();
    // Only x and z follow the bus; the camera's own height is kept.
    transform().SetPosition({b.x, p.y, b.z});
}

void Vant_MinimapCamera::OnEnable() { MoveToBus(); }

void Vant_MinimapCamera::LateUpdate() { FitToFrame(); }

void Vant_MinimapCamera::FitToFrame() {
    trayek::RectTransform* place = frame.Get();
    trayek::Camera* c = GetComponent<trayek::Camera>();
    if (!place || !c) return;
    const glm::vec2 screen = trayek::CanvasLayout::ScreenSize();
    // A screen without area would make the shares below divide by zero.
    if (screen.x <= 0 || screen.y <= 0) return;
    // The frame is laid out from the top-left corner of the screen, the camera's rectangle from
    // the bottom-left one, both as shares of the screen.
    const trayek::UIRect r = trayek::CanvasLayout::ComputeScreenRect(place->gameObject(), screen);
    // Example: on a 1000 x 800 screen, a frame at x 20, y 10, 200 wide and 200 high has yMax 210,
    // so the rectangle is {0.02, 0.7375, 0.2, 0.25}.
    c->rect = {r.x / screen.x, (screen.y - r.yMax()) / screen.y, r.width / screen.x, r.height / screen.y};
}
