#include "flow/Vant_LoadingManager.h"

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
    if (Text* t = progressValue.Get())
        t->text = fmt::format("{}%", percent);
    else
        Log::Error("Vant_LoadingManager on \"{}\": no progressValue label to show {}%", gameObject().name,
                   percent);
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
    co_await FollowLoad(SceneManager::LoadSceneAsync(1, LoadSceneMode::Single));
}

Routine Vant_LoadingManager::FirstFrameSequence() {
    co_await Wait(2.0f);
    co_await FollowLoad(SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Single));
}

Routine Vant_LoadingManager::FollowLoad(AsyncOperationPtr op) {
    if (sceneName == SceneNames::kHome && SaveStore::KeyExists(kStartKey)) SaveStore::DeleteKey(kStartKey);
    const float progress = op ? op->progress : 0.0f;
    if (Image* bar = progressBar.Get()) bar->SetFillAmount(progress);
    if (Text* label = progressValue.Get()) label->text = fmt::format("{}%", int(progress * 100));
    co_await WaitFor(op);
}
