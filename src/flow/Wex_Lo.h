#pragma once
// A timed loading bar that only counts: five seconds after its screen starts it runs from 1% to
// 91% in steps of one percent every 0.05 s, waits two seconds and then loads build index 3 in
// place of its screen.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Wex_Lo : public trayek::Component {
public:
    trayek::Ref<trayek::Image> fillBarImage;
    trayek::Ref<trayek::Text> percentageText;
    trayek::AsyncOperationPtr ao;

    static constexpr float kStartDelay = 5.0f;
    static constexpr int kTargetBuildIndex = 3;

protected:
    void Start() override;

private:
    trayek::Routine Run();
};
