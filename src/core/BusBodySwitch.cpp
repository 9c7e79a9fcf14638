/*
 * Runs the same pass on enable and in each late update: it shows the body that bodySHD's own
 * active flag leaves hidden, then lifts the roof items and stretches the collision box to that
 * body's roof.
 */
#include "core/BusBodySwitch.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RefSetters.h"

#include <cmath>

REGISTER_COMPONENT(BusBodySwitch, trayek::Component)
    .Field("bodySHD", &BusBodySwitch::bodySHD)
    .Field("bodySDD", &BusBodySwitch::bodySDD)
    .Field("roofSHD", &BusBodySwitch::roofSHD)
    .Field("roofSDD", &BusBodySwitch::roofSDD)
    .Field("roofItems", &BusBodySwitch::roofItems)
    .Field("roofItemLift", &BusBodySwitch::roofItemLift)
    .Field("collider", &BusBodySwitch::collider);

float BusBodySwitch::ShownRoof() const {
    // Without a bodySHD the high-decker's roof height counts.
    const trayek::GameObject* shd = bodySHD.Get();
    return shd && !shd->activeSelf() ? roofSDD : roofSHD;
}

void BusBodySwitch::Follow() {
    if (const trayek::GameObject* shd = bodySHD.Get()) trayek::SetActive(bodySDD, !shd->activeSelf());
    const float roof = ShownRoof();
    // Only a change is written: a moved transform or a resized box costs a physics and render sync.
    for (const trayek::Ref<trayek::GameObject>& item : roofItems) {
        trayek::GameObject* g = item.Get();
        if (!g) continue;
        glm::vec3 p = g->transform().localPosition();
        // Only y is compared and changed, so an item keeps its place along and across the roof.
        if (p.y == roof + roofItemLift) continue;
        p.y = roof + roofItemLift;
        g->transform().SetLocalPosition(p);
    }
    if (trayek::BoxCollider* box = collider.Get()) {
        // The bottom is worked out from the present box, so it survives repeated resizing. With
        // centre 2.1 and size 3.0 it is 0.6; a roof at 4.35 gives height 3.75 and centre 2.475.
        const float bottom = box->center.y - box->size.y * 0.5f;
        const float height = roof - bottom;
        if (height > 0 && std::fabs(box->size.y - height) > 1e-4f) {
            box->size.y = height;
            box->center.y = bottom + height * 0.5f;
        }
    }
}
