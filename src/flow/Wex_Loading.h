#pragma once
// A timed loading bar on a launch screen: two seconds after the screen starts it loads the scene
// after the launch screens (build index 1) with the switch held back, runs its bar up in steps of
// one percent every 0.05 s, never ahead of the real progress (which stops at 90% while the switch
// is held), and then lets the scene in.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Wex_Loading : public trayek::Component {
public:
    trayek::Ref<trayek::Image> fillBarImage;
    trayek::Ref<trayek::Text> percentageText;
    trayek::AsyncOperationPtr ao;

    static constexpr float kStartDelay = 2.0f;
    static constexpr float kStepTime = 0.05f;

    // The shown percentage for a fraction: rounded to the nearest whole number, halves to even.
    static int Percent(float fraction);
    // A timed bar's step: the bar filled to `value` and the label showing its percentage.
    static void ShowProgress(const trayek::Ref<trayek::Image>& bar, const trayek::Ref<trayek::Text>& label,
                             float value);

protected:
    void Start() override;

private:
    trayek::Routine Run();
};
