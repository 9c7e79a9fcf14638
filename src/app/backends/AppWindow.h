#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (vsync on) and the Dear ImGui
// context the widget presenter draws with. The same class opens a hidden offscreen surface for
// screenshots and tests when there is no display.
#include "app/backends/WidgetRenderer.h"

#include <glm/glm.hpp>

#include <string>

struct SDL_Window;
struct ImFont;

namespace trayek {

struct WindowOptions {
    std::string title = "Trayek";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // offscreen rendering (screenshots, tests)
};

class AppWindow {
public:
    AppWindow() = default;
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // False, with `error` saying why, when no window or GL 3.3 context can be had.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Whether a real display is there: DISPLAY or WAYLAND_DISPLAY is set.
    static bool DisplayAvailable();
    // Makes SDL use its offscreen video driver (a GL context with no display) unless a driver
    // was chosen already.
    static void UseOffscreenDriver();

    SDL_Window* sdl() const { return window_; }
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void Swap();

    // ImGui frames for the presenter.
    void BeginUiFrame();
    void EndUiFrame();  // renders the draw lists into the current framebuffer
    ImFont* font() const { return font_; }
    float fontSize() const { return fontSize_; }

private:
    SDL_Window* window_ = nullptr;
    static constexpr int kFramesInFlight = 2;
    void* frameFences_[kFramesInFlight] = {};  // GLsync of the frames still being drawn
    int nextFence_ = 0;
    void* context_ = nullptr;
    bool imgui_ = false;
    bool fullscreen_ = false;
    bool videoInit_ = false;
    ImFont* font_ = nullptr;
    float fontSize_ = 13;
    WidgetRenderer widgetRenderer_;
};

}  // namespace trayek
