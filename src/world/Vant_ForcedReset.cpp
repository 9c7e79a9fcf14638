/*
 * Enabled instances keep themselves in one shared list, which ApplyInputToAll walks to offer each
 * of them the input.
 */
#include "world/Vant_ForcedReset.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <vector>

namespace {
trayek::Static<std::vector<trayek::Ref<Vant_ForcedReset>>> active;
}

REGISTER_COMPONENT(Vant_ForcedReset, trayek::Component);

void Vant_ForcedReset::OnEnable() { active.emplace_back(this); }

void Vant_ForcedReset::OnDisable() {
    // Entries whose object is already gone are dropped along with this one.
    std::erase_if(active,
                  [this](const trayek::Ref<Vant_ForcedReset>& r) { return !r.Get() || r.Get() == this; });
}

void Vant_ForcedReset::ApplyInputToAll(const trayek::InputState& in) {
    // Goes by index and rereads the size, so a list that changes during a call leaves no stale
    // iterator.
    for (size_t i = 0; i < active.size(); ++i)
        if (Vant_ForcedReset* r = active[i].Get()) r->ApplyInput(in);
}

void Vant_ForcedReset::ApplyInput(const trayek::InputState& in) {
    // Looked up once, on the first call, then kept for all instances.
    static const auto control = trayek::InputControlFromName("resetObject");
    if (!control || !in.Pressed(*control)) return;
    if (trayek::SceneManager::sceneCount() == 0) return;
    trayek::SceneManager::LoadScene(trayek::SceneManager::GetSceneAt(0).name());
}
