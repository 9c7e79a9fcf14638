#include "flow/GameSetup.h"

#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/SceneManager.h"

using namespace trayek;

void ConfigureGame() {
    // One loader serves every engine of the run; it holds nothing but the map list it read.
    static ContentSceneLoader loader;
    loader.ReloadMaps();
    SceneManager::SetBuildList({"Splash", "Home", "Loading", "Essential"});
    SceneManager::SetLoader(&loader);
}
