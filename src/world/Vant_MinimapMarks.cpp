/*
 * Collects one mark per place of the neighbouring route guide at Start, then lights the mark at
 * the guide's next index and turns the others off. Update touches the marks only when that index
 * changes.
 */
#include "world/Vant_MinimapMarks.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_HalteBehaviour.h"
#include "ui/Vant_RouteGuide.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_MinimapMarks, Component).Field("markName", &Vant_MinimapMarks::markName);

void Vant_MinimapMarks::Start() {
    marks_.clear();
    Vant_RouteGuide* guide = GetComponent<Vant_RouteGuide>();
    if (!guide) return;
    for (const Ref<GameObject>& place : guide->places) {
        GameObject* p = place.Get();
        Transform* mark =
            p && p->GetComponent<Vant_HalteBehaviour>() ? p->transform().Find(markName) : nullptr;
        // A place without a mark still gets an empty entry, so that positions in marks_ match the
        // guide's place indices.
        marks_.emplace_back(mark ? &mark->gameObject() : nullptr);
    }
}

void Vant_MinimapMarks::Update() {
    Vant_RouteGuide* guide = GetComponent<Vant_RouteGuide>();
    if (!guide || Vant_RouteGuide::ForBus() != guide) return;
    const int next = guide->nextIndex();
    if (next == shown_) return;
    shown_ = next;
    for (size_t i = 0; i < marks_.size(); ++i)
        if (GameObject* m = marks_[i].Get()) m->SetActive(int(i) == next);
}
