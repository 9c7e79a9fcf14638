/*
 * Counts first and loads afterwards, drawing its bar with the step time and rounding of
 * Wex_Loading.
 */
#include "flow/Wex_Lo.h"

#include "flow/Wex_Loading.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"

using namespace trayek;

REGISTER_COMPONENT(Wex_Lo, trayek::Component)
    .Field("fillBarImage", &Wex_Lo::fillBarImage)
    .Field("percentageText", &Wex_Lo::percentageText);

void Wex_Lo::Start() { StartCoroutine(Run()); }

Routine Wex_Lo::Run() {
    co_await Wait(kStartDelay);
    float p = 0.0f;
    do {
        p += 0.01f;
        Wex_Loading::ShowProgress(fillBarImage, percentageText, p);
        co_await Wait(Wex_Loading::kStepTime);
    } while (p < 0.9f);
    co_await Wait(2.0f);
    ao = SceneManager::LoadSceneAsync(kTargetBuildIndex, LoadSceneMode::Single);
    Log::Info("Scene Loading Completed!");
}
