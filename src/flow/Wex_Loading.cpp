/*
 * Runs a timed bar beside a real load whose scene switch is held back until the bar has finished.
 */
#include "flow/Wex_Loading.h"

#include "flow/SceneOneLoad.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(Wex_Loading, trayek::Component)
    .Field("fillBarImage", &Wex_Loading::fillBarImage)
    .Field("percentageText", &Wex_Loading::percentageText);

// For example, 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows 38.
int Wex_Loading::Percent(float fraction) {
    // The default rounding mode rounds halves to even.
    return int(std::nearbyint(fraction * 100.0f));
}

void Wex_Loading::Start() { StartCoroutine(Run()); }

void Wex_Loading::ShowProgress(const Ref<Image>& bar, const Ref<Text>& label, float value) {
    if (Image* b = bar.Get()) b->SetFillAmount(value);
    if (Text* l = label.Get()) l->text = fmt::format("{}%", Percent(value));
}

Routine Wex_Loading::Run() {
    co_await Wait(kStartDelay);
    ao = SceneOneLoad::Begin(true);
    if (!ao) {
        Log::Error("Wex_Loading on \"{}\": build index {} cannot be loaded", gameObject().name,
                   SceneOneLoad::kBuildIndex);
        co_return;
    }
    float p = 0.01f;
    while (true) {
        ShowProgress(fillBarImage, percentageText, std::min(p, ao->progress));
        co_await Wait(kStepTime);
        // The count alone ends the loop, after about five seconds of steps; it does not wait for
        // the load.
        if (!(p < 1.0f)) break;
        p += 0.01f;
    }
    // The held scene cannot come in until this is set, even if it was ready long before.
    ao->allowSceneActivation = true;
    Log::Info("Scene Loading Completed!");
}
