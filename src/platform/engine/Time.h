#pragma once
// The game clock. Game time is scaled by timeScale (the pause menu sets 0.01); unscaled time is
// not. In a headless run real time is the sum of unscaled frame times, so runs are repeatable.
#include <cstdint>

namespace trayek {

class Time {
public:
    static float time() { return float(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return float(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float realtimeSinceStartup() { return float(unscaledTime_); }
    // Seconds of the wall clock since the engine started, whatever time the frames step: a
    // headless run steps 1/60 s a frame as fast as the machine allows, so only this tells how
    // fast frames really come.
    static double wallTimeSinceStartup();
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0 ? step : 0.02f; }
    static float fixedTime() { return float(fixedTime_); }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static uint64_t frameCount() { return frameCount_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float t) { maximumDeltaTime_ = t; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    // Share of a physics step that has passed since the last one (for drawing between steps).
    static float fixedInterpolation() { return fixedAlpha_; }

    // The frame rate the app asks for (-1: the platform's default).
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class Engine;
    static void Reset();
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1,
                        maximumDeltaTime_ = 0.3333333f, fixedAlpha_ = 0;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = -1;
};

}  // namespace trayek
