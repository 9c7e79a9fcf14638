#include "flow/SceneOneLoad.h"

#include "platform/engine/StaticState.h"

using namespace trayek;

namespace {
Static<AsyncOperationPtr> current;

// A finished or cancelled load no longer counts: a later visit may load the scene again.
bool Live(const AsyncOperationPtr& op) { return op && !op->cancelled && !op->isDone; }
}  // namespace

AsyncOperationPtr SceneOneLoad::Begin(bool holdActivation) {
    if (Live(current)) return current;
    AsyncOperationPtr op = SceneManager::LoadSceneAsync(kBuildIndex, LoadSceneMode::Single);
    if (op && holdActivation) op->allowSceneActivation = false;
    current = op;
    return op;
}

bool SceneOneLoad::Asked() { return Live(current); }
