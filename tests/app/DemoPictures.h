#pragma once
// Pictures of the game drawn offscreen for the app's picture tests: a hidden window with a GL
// context, and the world of a headless run drawn from its main camera (no HUD).
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/GlApi.h"
#include "app/backends/PixelImage.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/Trace.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trayek::app_test {

// Opens a hidden window of the given size on SDL's offscreen driver.
inline bool OpenHiddenWindow(AppWindow& window, int width, int height, std::string& error) {
    AppWindow::UseOffscreenDriver();
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    return window.Open(o, error);
}

// Draws what the engine holds now, world and widgets, through a fresh view of `window`.
inline PixelImage DrawView(AppWindow& window) {
    GameView view(window);
    std::string error;
    EXPECT_TRUE(view.Init(error)) << error;
    view.Draw();
    return view.Capture();
}

// The headless demo drive at noon on seed 3 for `seconds`, with its own profile folder, drawn at
// `width` x `height`: the run the looks, people and bus pictures share.
inline AppOptions NoonDemo(double seconds, const std::string& profileDir, int width, int height) {
    AppOptions o;
    o.mode = AppMode::Headless;
    o.demo = true;
    o.seed = 3;
    o.seconds = seconds;
    o.weather = "dayWheather";
    o.profileDir = profileDir;
    o.width = width;
    o.height = height;
    return o;
}

// Runs the game as `o` says, lets `arrange` set the scene up, then draws the world (no HUD).
inline PixelImage DrawWorld(AppWindow& window, const AppOptions& o,
                            const std::function<void()>& arrange = {}) {
    PixelImage picture;
    GameHost host(o);
    std::string error;
    EXPECT_TRUE(host.Start(error)) << error;
    GameView view(window);
    EXPECT_TRUE(view.Init(error)) << error;
    HeadlessRunner::RunFrames(host, HeadlessRunner::FrameLimit(o));
    if (arrange) arrange();
    glm::ivec2 fb = window.drawableSize();
    Screen::SetSize(fb.x, fb.y);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    view.world().Render(fb);
    picture = view.Capture();
    Trace::Close();
    return picture;
}

}  // namespace trayek::app_test
