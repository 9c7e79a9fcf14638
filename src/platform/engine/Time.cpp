#include "platform/engine/Time.h"

namespace trayek {

void Time::Reset() {
    time_ = unscaledTime_ = fixedTime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    maximumDeltaTime_ = 0.3333333f;
    fixedAlpha_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
    targetFrameRate_ = -1;
}

}  // namespace trayek
