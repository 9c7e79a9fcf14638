/*
 * Looks up the main camera once, at start, and then turns towards its current position in each
 * Update that canCompute allows.
 */
#include "world/Vant_FlareLookAt.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_FlareLookAt, Component);

void Vant_FlareLookAt::Start() {
    if (Camera* c = Camera::main()) cam = Ref<Transform>(&c->transform());
}

void Vant_FlareLookAt::Update() {
    if (!canCompute) return;
    if (Transform* c = cam.Get()) transform().LookAt(c->position());
}
