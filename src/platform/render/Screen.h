#pragma once
// The drawing surface: its size in pixels, density, full-screen flag and orientation. The app
// writes the real values when its window opens or changes (SetSize); the game asks for changes
// with SetResolution, which the app applies. Headless runs keep 1280 × 720 landscape.
#include <cstdint>

namespace trayek {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static constexpr int kNeverSleep = -1;

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static bool fullScreen() { return fullScreen_; }
    static ScreenOrientation orientation() { return orientation_; }
    static int sleepTimeout() { return sleepTimeout_; }

    // The game's requests. A size that is not positive is refused with an error.
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetFullScreen(bool fullScreen);
    static void SetOrientation(ScreenOrientation orientation);
    static void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
    // Counts the game's requests, so the app sees when to resize its window.
    static uint64_t requestVersion() { return requestVersion_; }

    // The app: what the surface really is.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    friend struct ScreenDefaults;
    static inline int width_ = 1280, height_ = 720;
    static inline float dpi_ = 96;
    static inline bool fullScreen_ = false;
    static inline ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    static inline int sleepTimeout_ = kNeverSleep;
    static inline uint64_t requestVersion_ = 0;
};

}  // namespace trayek
