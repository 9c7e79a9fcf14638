#include "flow/Vant_Map.h"

#include "flow/Vant_LoadingManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_Map, trayek::Component);

void Vant_Map::OnEnable() {
    Vant_LoadingManager* loading = Vant_LoadingManager::Instance.Get();
    if (!loading || !loading->gameObject().activeInHierarchy()) return;
    // The manager may stand in another screen (the start-up one); only a loading screen that is
    // really there is closed.
    if (SceneManager::IsLoaded(Vant_LoadingManager::kLoadingScene))
        SceneManager::UnloadSceneAsync(Vant_LoadingManager::kLoadingScene);
}
