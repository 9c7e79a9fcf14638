/*
 * Brings up SDL video, a window, a GL context and ImGui in that order, and takes them down in
 * reverse. Open starts with Close and calls it again when a step after SDL's start fails; each
 * teardown step is guarded by the member that records its setup, so a half-finished Open unwinds
 * like a full one. Per frame, BeginUiFrame starts ImGui, the caller fills draw lists, EndUiFrame
 * draws them, and Swap shows the back buffer and limits how far the GPU may lag.
 */
#include "app/backends/AppWindow.h"

#include "app/backends/GlApi.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace trayek {
namespace {

// Labels are drawn from one large font scaled to each label's size.
constexpr float kAtlasFontSize = 36;
constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"};

}  // namespace

AppWindow::~AppWindow() { Close(); }

bool AppWindow::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

// Has to run before Open, as SDL picks its video driver when the video subsystem starts. The final
// 0 keeps a value already in the environment.
void AppWindow::UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

bool AppWindow::Open(const WindowOptions& o, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoInit_ = true;
    // SDL reads these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        error = SDL_GetError();
        Close();
        return false;
    }
    fullscreen_ = o.fullscreen && !o.hidden;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    const char* missing = nullptr;
    // The lookups need the context made current above, and the gl:: calls further down, GetString
    // among them, need the lookups.
    if (!gl::Load(&missing)) {
        error = std::string("the OpenGL driver lacks ") + (missing ? missing : "a function");
        Close();
        return false;
    }
    if (!o.hidden) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file next to the game
    io.LogFilename = nullptr;
    font_ = nullptr;
    std::error_code ec;
    for (const char* f : kFontFiles) {
        if (!std::filesystem::exists(f, ec)) continue;
        // Latin, the turned R of the reverse-gear icon and the guidance arrows.
        static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x1D1A, 0x1D1A,
                                          0x2010, 0x2027, 0x2190, 0x2199, 0};
        // The ranges are inclusive pairs ended by 0. ImGui keeps the pointer until the atlas is
        // built, so the array must outlive this call, hence static.
        font_ = io.Fonts->AddFontFromFileTTF(f, kAtlasFontSize, nullptr, kRanges);
        if (font_) break;
    }
    if (!font_) font_ = io.Fonts->AddFontDefault();
    // 36 for a font file, 13 for ImGui's built-in font.
    fontSize_ = font_->FontSize;
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    // Set before widgetRenderer_.Init so that Close, if that fails, also ends the SDL backend and
    // the ImGui context.
    imgui_ = true;
    if (!widgetRenderer_.Init(error)) {
        Close();
        return false;
    }

    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    Log::Info("OpenGL {} on {} ({} video)", version ? version : "?", renderer ? renderer : "?",
              SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
    return true;
}

void AppWindow::Close() {
    // Comes first because GL objects can only be freed while their context exists. font_ points
    // into ImGui's atlas, which goes with the ImGui context, so it is cleared too.
    if (imgui_) {
        widgetRenderer_.Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
        font_ = nullptr;
    }
    if (context_) {
        for (void*& fence : frameFences_) {
            if (fence && gl::DeleteSync) gl::DeleteSync(static_cast<GLsync>(fence));
            fence = nullptr;
        }
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInit_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        videoInit_ = false;
    }
}

// In pixels, while windowSize is in screen coordinates: a 1280x720 window on a display scaled by 2
// can have a 2560x1440 drawable. Both give 0x0 without a window.
glm::ivec2 AppWindow::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 AppWindow::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void AppWindow::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void AppWindow::Swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // At most two frames in flight: a fence marks the end of each, and before a third is queued
    // the oldest must be done. Drivers that queue without bound (the software renderer) otherwise
    // grow memory frame by frame, and input waits behind every queued frame.
    if (!gl::FenceSync) return;
    // The fences form a ring of two. The first Swap fills slot 0 and the second slot 1; the third
    // finds the first frame's fence in slot 0, waits for it and puts its own there, leaving frames
    // two and three outstanding. The flush bit makes sure the fence has been sent to the GPU, or
    // the wait might never end early.
    if (frameFences_[nextFence_]) {
        gl::ClientWaitSync(static_cast<GLsync>(frameFences_[nextFence_]), GL_SYNC_FLUSH_COMMANDS_BIT,
                           GLuint64(1000000000));  // a second at most
        gl::DeleteSync(static_cast<GLsync>(frameFences_[nextFence_]));
    }
    frameFences_[nextFence_] = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesInFlight;
}

void AppWindow::BeginUiFrame() {
    if (!imgui_) return;
    ImGui_ImplSDL2_NewFrame();
    // The widgets are laid out in drawable pixels, so ImGui draws in them too.
    glm::ivec2 drawable = drawableSize();
    ImGuiIO& io = ImGui::GetIO();
    // Replaces the size the SDL backend has just set in window coordinates, so it must stand
    // between the two NewFrame calls. The minimum of 1 keeps the display size above zero when the
    // drawable has none.
    io.DisplaySize = ImVec2(float(std::max(drawable.x, 1)), float(std::max(drawable.y, 1)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
}

void AppWindow::EndUiFrame() {
    if (!imgui_) return;
    ImGui::Render();
    if (const ImDrawData* data = ImGui::GetDrawData()) widgetRenderer_.Render(*data);
}

}  // namespace trayek
