/*
 * Turns the program's arguments into one run and its exit code. Main has CommandLine::Parse fill
 * an AppOptions, then picks by its mode the help text, the content check, a benchmark, a window or
 * the headless runner, and hands back what that run returned. For the content check it passes
 * CheckGameFiles along as a callback, so the game's own checks are counted with the general ones.
 */
#include "app/host/App.h"

#include "app/backends/AppWindow.h"
#include "app/backends/InputBindings.h"
#include "app/host/CommandLine.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/WindowRunner.h"
#include "flow/Vant_MapManager.h"
#include "performance/GameBenchmark.h"
#include "platform/data/Content.h"
#include "platform/data/ContentCheck.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace trayek {
namespace {

// What only the game knows of its content: the default bindings, and that maps.json lists the
// city a drive starts in.
int CheckGameFiles(const std::string& dir, int& files) {
    // Problems are added up rather than ending the check, so one run can report bad bindings and a
    // missing start city together.
    int errors = 0;
    const std::string bindings = dir + "/settings/bindings.json";
    // With an error_code, exists() does not throw: a path that cannot be examined counts as no
    // bindings file.
    std::error_code ec;
    if (std::filesystem::exists(bindings, ec)) {
        ++files;
        InputBindings b = InputBindings::BuiltIn();
        std::string error;
        if (!b.ApplyFile(bindings, error)) {
            Log::Error("Bindings file {}", error);
            ++errors;
        }
    }
    Engine engine;
    Content::SetDir(dir);
    std::vector<std::string> maps, lines;
    // The conditions run in order, so the city is looked up only in a list that was read. A
    // missing or unreadable maps.json adds no error here.
    if (Content::FileExists("maps.json") && ContentSceneLoader::ReadMaps(maps, lines) &&
        std::find(maps.begin(), maps.end(), Vant_MapManager::kDefaultCity) == maps.end()) {
        Log::Error("{}: the start city \"{}\" is not listed", Content::DisplayPath("maps.json"),
                   Vant_MapManager::kDefaultCity);
        ++errors;
    }
    return errors;
}

}  // namespace

int App::Main(const std::vector<std::string>& args) {
    AppOptions options;
    std::string error;
    if (!CommandLine::Parse(args, options, error)) {
        std::fprintf(stderr, "trayek: %s\nSee 'trayek --help' for the options.\n", error.c_str());
        return 2;
    }
    // Set before the mode is chosen, so it already holds when the chosen run starts logging.
    if (options.quiet) Log::SetQuiet(true);

    switch (options.mode) {
        case AppMode::Help:
            std::fputs(CommandLine::Usage().c_str(), stdout);
            return 0;
        case AppMode::CheckContent: {
            std::string dir = options.contentDir.empty() ? Content::Dir() : options.contentDir;
            const int errors = RunContentCheck(dir, [&](int& files) { return CheckGameFiles(dir, files); });
            // The count is folded to 0 or 1, because many systems keep only the low eight bits of
            // an exit code and 256 errors would read as success.
            return errors == 0 ? 0 : 1;
        }
        case AppMode::BenchRender:
            return WindowRunner::BenchRender(options);
        case AppMode::BenchGame:
            std::fputs(GameBenchmark::Table(600).c_str(), stdout);
            return 0;
        case AppMode::Headless:
            if (!options.screenshotFile.empty()) return WindowRunner::Screenshot(options);
            return HeadlessRunner::Run(options);
        case AppMode::Window:
            return WindowRunner::Run(options, /*fallBackToHeadless=*/false);
        case AppMode::Auto:
            // The display is tested first: a screenshot goes the offscreen way here only when
            // there is none.
            if (AppWindow::DisplayAvailable()) return WindowRunner::Run(options, /*fallBackToHeadless=*/true);
            if (!options.screenshotFile.empty()) return WindowRunner::Screenshot(options);
            Log::Info(
                "No display (DISPLAY and WAYLAND_DISPLAY are not set): running the demo drive headless");
            {
                // With nothing asked for, a machine without a display shows the demo drive: one
                // whole trip in the start city, with a short live log and the trip's result.
                AppOptions demo = options;
                // A scene named on the command line is kept. Parse refuses --demo together with
                // --scene, so this must not set both either.
                if (demo.scene.empty()) demo.demo = true;
                return HeadlessRunner::Run(demo);
            }
    }
    return 0;
}

}  // namespace trayek
