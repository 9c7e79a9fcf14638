/*
 * On waking, leaves a current event system alone; otherwise creates an object in its own scene
 * that carries both an event system and an input module.
 */
#include "world/Vant_EventSystemChecker.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"

REGISTER_COMPONENT(Vant_EventSystemChecker, trayek::Component);

void Vant_EventSystemChecker::Awake() {
    if (trayek::EventSystem::current()) return;
    trayek::GameObject& g = trayek::GameObject::Create("EventSystem", gameObject().scene());
    g.AddComponent<trayek::EventSystem>();
    g.AddComponent<trayek::StandaloneInputModule>().forceModuleActive = true;
}
