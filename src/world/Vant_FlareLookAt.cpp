#include "world/Vant_FlareLookAt.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_FlareLookAt, Component);

void Vant_FlareLookAt::OnEnable() {
    Renderer* r = GetComponent<Renderer>();
    watched = Ref<Renderer>(r);
    if (r) {
        r->OnBecameVisible.Add(this, &Vant_FlareLookAt::BecameVisible);
        r->OnBecameInvisible.Add(this, &Vant_FlareLookAt::BecameInvisible);
        canCompute = r->isVisible();
    }
}

void Vant_FlareLookAt::OnDisable() {
    if (Renderer* r = watched.Get()) {
        r->OnBecameVisible.Remove(this, &Vant_FlareLookAt::BecameVisible);
        r->OnBecameInvisible.Remove(this, &Vant_FlareLookAt::BecameInvisible);
    }
    watched.Reset();
}

void Vant_FlareLookAt::Start() {
    if (Camera* c = Camera::main()) cam = Ref<Transform>(&c->transform());
}

void Vant_FlareLookAt::Update() {
    if (!canCompute) return;
    if (Transform* c = cam.Get()) transform().LookAt(c->position());
}
