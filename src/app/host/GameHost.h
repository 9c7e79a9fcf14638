#pragma once
// One run of the game as the app drives it, with or without a window: the engine with its seed,
// the save store in the profile folder, the content's scenes, the bindings, the input script and
// the trace. Each frame it turns the script and the devices into controls, hands them to the
// player's vehicle and camera, and steps the engine.
#include "app/backends/InputMapper.h"
#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"
#include "app/host/PlayerDriver.h"
#include "flow/SceneNames.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputState.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace trayek {

class GameHost {
public:
    explicit GameHost(AppOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the store, bindings, script and trace and asks for the start scene. False, with
    // `error` naming what was wrong, when something the player asked for cannot be had (a script
    // that does not parse, a scene that does not exist, a trace that cannot be written).
    bool Start(std::string& error);

    // The frame's input, before the engine steps: the script's steps due by `runTime` (seconds
    // since the run began), the devices through the bindings, then the player's vehicle and camera.
    void BeginFrame(double runTime);
    void Step(float dt) { engine_->Step(dt); }

    // A script quit step, a quit asked by the game, or a closed window.
    bool quitRequested() const { return quit_ || engine_->quitRequested(); }
    void RequestQuit() { quit_ = true; }

    // Clicks the widget on the active object named `target` ("#name" or "name"), as a pointer click
    // would. False, with an error line, when there is no such object or it holds no widget.
    bool Click(const std::string& target, const std::string& who);

    Engine& engine() { return *engine_; }
    InputMapper& mapper() { return mapper_; }
    InputState& input() { return input_; }
    PlayerDriver& driver() { return driver_; }
    const AppOptions& options() const { return options_; }
    const std::filesystem::path& profileDir() const { return profileDir_; }
    // The scene the run started in.
    const std::string& startScene() const { return startScene_; }
    // Whether the start scene came in (false once its load failed: the run has nothing to play).
    bool startSceneLoaded() const { return startSceneLoaded_; }

private:
    void ApplyStep(const InputScriptStep& step);

    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    InputMapper mapper_;
    InputState input_;
    InputState gameInput_;  // what the game sees of input_: the driving controls wait for dialogs
    static constexpr const char* kDemoDriveScene = SceneNames::kDriving;
    bool autopilotWanted_ = false;
    bool autopilotEngaged_ = false;
    bool qualityApplied_ = false;
    void ApplyQualityAndDebug();
    InputScript script_;
    bool hasScript_ = false;
    PlayerDriver driver_;
    std::filesystem::path profileDir_;
    std::string startScene_;
    bool startSceneLoaded_ = false;
    bool quit_ = false;
    std::optional<float> pendingHour_;
};

}  // namespace trayek
