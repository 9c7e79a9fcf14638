#include "app/host/HeadlessRunner.h"

#include "app/host/Trace.h"
#include "platform/engine/Log.h"

#include <chrono>
#include <cmath>

namespace trayek {

int64_t HeadlessRunner::FrameLimit(const AppOptions& o) {
    int64_t limit = INT64_MAX;
    if (o.frames) limit = *o.frames;
    if (o.seconds || !o.frames) {
        // Without --seconds the demo drive runs until its first trip has ended (it asks to quit
        // then), within a limit; with it, it drives trip after trip for that long.
        double seconds = o.seconds ? *o.seconds : (o.demo ? kDemoSeconds : kDefaultSeconds);
        limit = std::min<int64_t>(limit, int64_t(std::llround(seconds / double(kFrameStep))));
    }
    return limit;
}

int64_t HeadlessRunner::RunFrames(GameHost& host, int64_t limit) {
    int64_t frame = 0;
    for (; frame < limit; ++frame) {
        host.BeginFrame(double(frame) * double(kFrameStep));
        if (host.quitRequested()) break;
        host.Step(kFrameStep);
    }
    return frame;
}

int HeadlessRunner::Run(const AppOptions& given) {
    AppOptions options = given;
    // Without a time limit the demo run ends with its first trip; with one it drives trip after
    // trip until the time is up.
    options.demoQuitsAfterTrip = !given.seconds;
    GameHost host(options);
    std::string error;
    if (!host.Start(error)) {
        Log::Error("trayek: {}", error);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    int64_t frames = RunFrames(host, FrameLimit(options));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The summary names the machine's speed, so it stays out of the trace.
    Trace::Close();
    Log::Info("Ran {} frames ({:.2f} s of game time) of \"{}\" headless in {:.2f} s ({:.0f} frames/s)",
              frames, Time::timeAsDouble(), host.startScene(), wall, wall > 0 ? double(frames) / wall : 0.0);
    return 0;
}

}  // namespace trayek
