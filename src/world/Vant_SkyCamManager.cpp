/*
 * Copies the target's rotation onto its own transform at each Update; an empty target leaves it
 * unturned.
 */
#include "world/Vant_SkyCamManager.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_SkyCamManager, trayek::Component).Field("target", &Vant_SkyCamManager::target);

void Vant_SkyCamManager::Update() {
    if (trayek::Transform* t = target.Get()) transform().SetRotation(t->rotation());
}
