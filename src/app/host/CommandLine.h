#pragma once
// The trayek command line: how to run (window, headless, content check), for how long, with which
// seed, profile, start scene, input script, trace and screenshot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trayek {

enum class AppMode {
    Auto,          // a window where there is a display, otherwise headless
    Window,        // a window; fails when none can be opened
    Headless,      // no window, GL or sound
    CheckContent,  // the content check subcommand
    BenchRender,   // renderer frame rate with many boxes
    BenchGame,     // the whole-game benchmark's table
    Help,
};

struct AppOptions {
    AppMode mode = AppMode::Auto;
    std::optional<double> seconds;  // of run time; none: the mode's default
    std::optional<int64_t> frames;
    uint64_t seed = 1;
    std::string profileDir;  // empty: the store's default place
    std::string contentDir;  // empty: the built-in content folder
    std::string scene;       // empty: the build list's first scene (or the demo scene)
    std::string scriptFile;
    std::string traceFile;
    std::string screenshotFile;
    bool demo = false;
    bool demoQuitsAfterTrip = false;  // set by the headless runner: the demo run ends with its trip
    bool quiet = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int benchBoxes = 5000;
    bool benchCity = false;  // the renderer benchmark draws the demo drive rather than boxes
    std::string weather;  // the lobby's weather choice for this run ("autoWheather", ...); empty: as stored
    std::optional<float> hour;
    std::optional<int> quality;           // --quality: the graphics quality held for the whole run
    bool debug = false;                   // --debug: the debug rays and the frame-rate label
    bool offline = false;                 // the device reports no network reachability
    std::optional<std::string> referrer;  // the install referrer; none: the services' setting  // the sky's
                                          // hour once the map's weather is applied; none: the weather's
};

class CommandLine {
public:
    // Parses the arguments after the program name. On a mistake returns false with `error`
    // naming the option and what was wrong.
    static bool Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error);
    static std::string Usage();
};

}  // namespace trayek
