#include "world/Vant_ForcedReset.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/InputState.h"

REGISTER_COMPONENT(Vant_ForcedReset, trayek::Component);

void Vant_ForcedReset::Update() {
    static const auto control = trayek::InputControlFromName("resetObject");
    if (!control || !trayek::InputState::Current().Pressed(*control)) return;
    if (trayek::SceneManager::sceneCount() == 0) return;
    trayek::SceneManager::LoadScene(trayek::SceneManager::GetSceneAt(0).name());
}
