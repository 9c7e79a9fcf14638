#include "flow/GameSetup.h"

#include "flow/SceneNames.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/SceneManager.h"

using namespace trayek;

ContentSceneLoader& GameSceneLoader() {
    // One loader serves every engine of the run; it holds nothing but the map list it read.
    static ContentSceneLoader loader;
    return loader;
}

void ConfigureGame() {
    GameSceneLoader().ReloadMaps();
    SceneManager::SetBuildList(SceneNames::BuildList());
    SceneManager::SetLoader(&GameSceneLoader());
}
