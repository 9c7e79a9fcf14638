#include "app/host/HeadlessRunner.h"

#include "app/host/Trace.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

#include <chrono>
#include <cmath>
#include <csignal>

namespace trayek {
namespace {
// A polite stop (SIGTERM, or Ctrl+C) ends the run at the next frame, so it shuts down as after
// its last frame: fuel, play time and the trace are saved.
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void AskStop(int) { stopAsked = 1; }

// Scene loads seen while frames run: the frames that load a map are not the game's steady pace.
int64_t scenesLoaded = 0;
void CountLoad(Scene, LoadSceneMode) { ++scenesLoaded; }
}  // namespace

int64_t HeadlessRunner::FrameLimit(const AppOptions& o) {
    int64_t limit = INT64_MAX;
    if (o.frames) limit = *o.frames;
    if (o.seconds || !o.frames) {
        // Without --seconds the demo drive runs until its first trip has ended (it asks to quit
        // then), within a limit; with it, it drives trip after trip for that long.
        double seconds = o.seconds ? *o.seconds : (o.demo ? kDemoSeconds : kDefaultSeconds);
        // Beyond int64 frames the count would wrap (to none at all): a huge limit is no limit.
        const double frames = std::round(seconds / double(kFrameStep));
        limit = std::min<int64_t>(limit, frames >= 9.2e18 ? INT64_MAX : int64_t(frames));
    }
    return limit;
}

int64_t HeadlessRunner::RunFrames(GameHost& host, int64_t limit, Steady* steady) {
    int64_t frame = 0;
    SceneManager::sceneLoaded.Add(&CountLoad);
    for (; frame < limit; ++frame) {
        if (stopAsked) {
            Log::Info("Stopped by a signal after {} frames", frame);
            break;
        }
        // The start scene comes in with the first frame; without it there is nothing to run.
        if (frame == 2 && !host.startSceneLoaded()) break;
        host.BeginFrame(double(frame) * double(kFrameStep));
        if (host.quitRequested()) break;
        const int64_t loadsBefore = scenesLoaded;
        host.Step(kFrameStep);
        if (steady && scenesLoaded != loadsBefore) {
            steady->frame = frame + 1;
            steady->since = std::chrono::steady_clock::now();
        }
    }
    SceneManager::sceneLoaded.Remove(&CountLoad);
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
    stopAsked = 0;
    std::signal(SIGTERM, AskStop);
    std::signal(SIGINT, AskStop);
    auto start = std::chrono::steady_clock::now();
    Steady steady{0, start};
    int64_t frames = RunFrames(host, FrameLimit(options), &steady);
    const auto end = std::chrono::steady_clock::now();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    double wall = std::chrono::duration<double>(end - start).count();
    // The rate counts the frames after the last scene load, so loading a map does not lower it;
    // a run that never stops loading is measured whole.
    int64_t steadyFrames = frames - steady.frame;
    double steadyWall = std::chrono::duration<double>(end - steady.since).count();
    if (steadyFrames <= 0 || steadyWall <= 0) {
        steadyFrames = frames;
        steadyWall = wall;
    }
    // The summary names the machine's speed, so it stays out of the trace.
    Trace::Close();
    Log::Info(
        "Ran {} frames ({:.2f} s of game time) of \"{}\" headless in {:.2f} s ({:.0f} frames/s steady, "
        "over the {} frames after the last scene load)",
        frames, Time::timeAsDouble(), host.startScene(), wall,
        steadyWall > 0 ? double(steadyFrames) / steadyWall : 0.0, steadyFrames);
    if (frames >= 2 && !host.startSceneLoaded()) {
        Log::Error("trayek: the start scene \"{}\" could not be loaded", host.startScene());
        return 1;
    }
    return 0;
}

}  // namespace trayek
