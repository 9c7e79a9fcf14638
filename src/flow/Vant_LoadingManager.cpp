#include "flow/Vant_LoadingManager.h"

#include "flow/SceneOneLoad.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/store/SaveStore.h"

#include <fmt/format.h>

using namespace trayek;

REGISTER_COMPONENT(Vant_LoadingManager, trayek::Component)
    .Field("sceneName", &Vant_LoadingManager::sceneName)
    .Field("progressBar", &Vant_LoadingManager::progressBar)
    .Field("progressValue", &Vant_LoadingManager::progressValue)
    .Operation("hoy_invoke", &Vant_LoadingManager::hoy_invoke);

trayek::Static<Ref<Vant_LoadingManager>> Vant_LoadingManager::Instance;

namespace {
constexpr const char* kStartKey = "START";
constexpr int kLoadingBuildIndex = 2;
}  // namespace

void Vant_LoadingManager::Awake() {
    Instance = Ref<Vant_LoadingManager>(this);
    StartCoroutine(StagedSequence());
}

void Vant_LoadingManager::Start() {
    if (SceneManager::GetActiveScene().buildIndex() == kLoadingBuildIndex)
        StartCoroutine(FirstFrameSequence());
}

void Vant_LoadingManager::hoy_invoke() {
    StartCoroutine(SceneOneSequence());
    Log::Debug("OYYY_YASH");
}

void Vant_LoadingManager::ShowPercent(int percent) {
    if (Text* t = progressValue.Get()) {
        t->text = fmt::format("{}%", percent);
    } else if (!missingLabelLogged_) {
        // A screen without the label still loads on; the fault is named once.
        missingLabelLogged_ = true;
        Log::Error("Vant_LoadingManager on \"{}\": no progressValue label to show {}%", gameObject().name,
                   percent);
    }
}

bool Vant_LoadingManager::DriveLoadPending() const {
    return sceneLoad_ && !sceneLoad_->isDone && !sceneLoad_->cancelled;
}

Routine Vant_LoadingManager::StagedSequence() {
    co_await Wait(Random::Range(1.8f, 3.0f));
    ShowPercent(Random::Range(2, 10));
    co_await Wait(float(Random::Range(1, 3)));
    ShowPercent(Random::Range(11, 25));
    co_await Wait(Random::Range(1.0f, 1.8f));
    ShowPercent(Random::Range(26, 38));
    co_await Wait(Random::Range(2.0f, 3.5f));
    ShowPercent(Random::Range(38, 58));
    co_await Wait(Random::Range(4.0f, 6.0f));
    co_await SceneOneSequence();
}

Routine Vant_LoadingManager::SceneOneSequence() {
    // The staged sequence, the ad-ready call and the timed bar may each ask; the scene is loaded
    // once. On the loading screen a replacing load would cancel the slower drive load still
    // pending there and send the player back to the lobby, so it is not begun then.
    if (sceneOneAsked_ || DriveLoadPending()) co_return;
    sceneOneAsked_ = true;
    AsyncOperationPtr op = SceneOneLoad::Begin(false);
    if (op) op->allowSceneActivation = true;  // a held load from the timed bar goes on at once
    co_await FollowLoad(op);
}

Routine Vant_LoadingManager::FirstFrameSequence() {
    co_await Wait(2.0f);
    sceneLoad_ = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Single);
    if (!sceneLoad_) {
        Log::Error("Vant_LoadingManager on \"{}\": sceneName \"{}\" names no scene; nothing loaded",
                   gameObject().name, sceneName);
        co_return;
    }
    co_await FollowLoad(sceneLoad_);
}

Routine Vant_LoadingManager::FollowLoad(AsyncOperationPtr op) {
    if (sceneName == SceneNames::kHome && SaveStore::KeyExists(kStartKey)) SaveStore::DeleteKey(kStartKey);
    if (!op) co_return;
    const float progress = op->progress;
    if (Image* bar = progressBar.Get()) bar->SetFillAmount(progress);
    if (Text* label = progressValue.Get()) label->text = fmt::format("{}%", int(progress * 100));
    co_await WaitFor(op);
}
