/*
 * Registers two operations under the names that buttons use: one loads a scene in place of the
 * current one, the other asks the running engine to quit.
 */
#include "flow/Vant_SceneNavigation.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_SceneNavigation, trayek::Component)
    .Operation("LoadScene", &Vant_SceneNavigation::LoadScene)
    .Operation("Quit", &Vant_SceneNavigation::Quit);

void Vant_SceneNavigation::LoadScene(std::string name) {
    SceneManager::LoadScene(name, LoadSceneMode::Single);
    Log::Debug("hide");
}

void Vant_SceneNavigation::Quit() { Engine::Current().RequestQuit(); }
