#pragma once
// The game in a window: SDL events to the widgets and the controls, the engine stepped by the real
// time of each drawn frame (physics at its own fixed step), sound through SDL_mixer. Also the two
// offscreen uses of the renderer: a screenshot at the end of a fixed-step run, and the renderer
// benchmark.
#include "app/host/CommandLine.h"

namespace trayek {

class AppWindow;

class WindowRunner {
public:
    // Returns the exit code. Without a window (or GL 3.3) it runs headless when allowed, else fails.
    static int Run(const AppOptions& options, bool fallBackToHeadless);
    // Runs the game headless at the fixed frame step for --seconds or --frames (1 s by default),
    // then draws one frame offscreen and writes it to --screenshot as PNG.
    static int Screenshot(const AppOptions& options);
    // Draws --bench-render N boxes at the window size for a few seconds and prints the frame rate.
    static int BenchRender(const AppOptions& options);

private:
    static int BenchCity(const AppOptions& options, AppWindow& window);
};

}  // namespace trayek
