#include "app/host/App.h"

#include "app/backends/AppWindow.h"
#include "app/host/CommandLine.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/WindowRunner.h"
#include "performance/GameBenchmark.h"
#include "platform/data/Content.h"
#include "platform/data/ContentCheck.h"
#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>

namespace trayek {

int App::Main(const std::vector<std::string>& args) {
    AppOptions options;
    std::string error;
    if (!CommandLine::Parse(args, options, error)) {
        std::fprintf(stderr, "trayek: %s\nSee 'trayek --help' for the options.\n", error.c_str());
        return 2;
    }
    if (options.quiet) Log::SetQuiet(true);

    switch (options.mode) {
        case AppMode::Help:
            std::fputs(CommandLine::Usage().c_str(), stdout);
            return 0;
        case AppMode::CheckContent: {
            std::string dir = options.contentDir.empty() ? Content::Dir() : options.contentDir;
            int errors = RunContentCheck(dir);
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
            if (AppWindow::DisplayAvailable()) return WindowRunner::Run(options, /*fallBackToHeadless=*/true);
            if (!options.screenshotFile.empty()) return WindowRunner::Screenshot(options);
            Log::Info(
                "No display (DISPLAY and WAYLAND_DISPLAY are not set): running the demo drive headless");
            {
                // With nothing asked for, a machine without a display shows the demo drive: one
                // whole trip in the start city, with a short live log and the trip's result.
                AppOptions demo = options;
                if (demo.scene.empty()) demo.demo = true;
                return HeadlessRunner::Run(demo);
            }
    }
    return 0;
}

}  // namespace trayek
