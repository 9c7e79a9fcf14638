/*
 * Flips the container between shown and hidden each time the tree toggle event is raised,
 * listening only while enabled.
 */
#include "world/Vant_TreeContainer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(Vant_TreeContainer, trayek::Component)
    .Field("container", &Vant_TreeContainer::container)
    .Operation("Toggle", &Vant_TreeContainer::Toggle);

void Vant_TreeContainer::OnEnable() { Vant_UIManager::OnTreeToggle.Add(this, &Vant_TreeContainer::Toggle); }
void Vant_TreeContainer::OnDisable() {
    // Takes back the subscription made in OnEnable, so the event no longer reaches a disabled
    // component.
    Vant_UIManager::OnTreeToggle.Remove(this, &Vant_TreeContainer::Toggle);
}

void Vant_TreeContainer::Toggle() {
    if (trayek::GameObject* g = container.Get()) g->SetActive(!g->activeSelf());
}
