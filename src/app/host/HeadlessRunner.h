#pragma once
// The game with no window, GL or sound: fixed frames of 1/60 s as fast as the machine allows, so
// a run with the same seed and script is the same run, frame for frame.
#include "app/host/CommandLine.h"
#include "app/host/GameHost.h"

#include <chrono>

namespace trayek {

class HeadlessRunner {
public:
    static constexpr float kFrameStep = 1.0f / 60.0f;
    static constexpr double kDefaultSeconds = 10;
    static constexpr double kDemoSeconds = 900;

    // Runs until --frames, --seconds (default 10 s), a script's quit step or the game quits.
    // Returns the process exit code: 0, or 2 for mistakes in what was asked for.
    static int Run(const AppOptions& options);

    // How many frames a run of these options lasts at most.
    static int64_t FrameLimit(const AppOptions& options);
    // Where the steady part of a run begins: after the last frame that finished a scene load.
    struct Steady {
        int64_t frame = 0;
        std::chrono::steady_clock::time_point since;
    };
    // Steps `host` frame by frame up to `limit` frames; returns the frames run.
    static int64_t RunFrames(GameHost& host, int64_t limit, Steady* steady = nullptr);
};

}  // namespace trayek
