/*
 * Keeps the surface's size and mode, which change from two sides. The game's requests store the
 * wanted values and raise requestVersion_, so the app can compare it with the last number it saw.
 * SetSize stores the real size without raising it, so the app's own report does not look like a
 * new request.
 */
#include "platform/render/Screen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace trayek {

struct ScreenDefaults {
    static void Apply() {
        Screen::width_ = 1280;
        Screen::height_ = 720;
        Screen::dpi_ = 96;
        Screen::fullScreen_ = false;
        Screen::orientation_ = ScreenOrientation::LandscapeLeft;
        Screen::sleepTimeout_ = Screen::kNeverSleep;
        Screen::requestVersion_ = 0;
    }
};

TRAYEK_STATIC_RESET(Screen) { ScreenDefaults::Apply(); }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen resolution {} x {} refused; kept {} x {}", width, height, width_, height_);
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    // Raised even when the values are unchanged, unlike in the two setters below.
    ++requestVersion_;
}

void Screen::SetFullScreen(bool fullScreen) {
    if (fullScreen_ == fullScreen) return;
    fullScreen_ = fullScreen;
    ++requestVersion_;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    if (orientation_ == orientation) return;
    orientation_ = orientation;
    ++requestVersion_;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window keeps the last real size
    width_ = width;
    height_ = height;
}

}  // namespace trayek
