/*
 * Restarts the clock's values and measures wall time from a start point that Reset moves forward.
 */
#include "platform/engine/Time.h"

#include <chrono>

namespace trayek {

namespace {
// Set at static initialisation, so a reading before the first Reset counts from there.
std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
}  // namespace

double Time::wallTimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

void Time::Reset() {
    wallStart = std::chrono::steady_clock::now();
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
