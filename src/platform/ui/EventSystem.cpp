/*
 * Keeps the enabled event systems in the order they were enabled, so current() yields the earliest
 * one still alive, or null. Disabling and enabling one again moves it to the back.
 */
#include "platform/ui/EventSystem.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <vector>

namespace trayek {

namespace {
Static<std::vector<Ref<EventSystem>>> enabledSystems;
}

REGISTER_COMPONENT(EventSystem, Component);
REGISTER_COMPONENT(StandaloneInputModule, Component)
    .Field("forceModuleActive", &StandaloneInputModule::forceModuleActive);

EventSystem* EventSystem::current() {
    for (const auto& e : enabledSystems)
        if (EventSystem* p = e.Get()) return p;
    return nullptr;
}

void EventSystem::OnEnable() { enabledSystems.push_back(Ref<EventSystem>(this)); }

void EventSystem::OnDisable() {
    // Dead references are swept out along with this one.
    std::erase_if(enabledSystems, [this](const Ref<EventSystem>& e) { return !e.Get() || e.Get() == this; });
}

}  // namespace trayek
