/*
 * Draws a frame in two layers on the window's framebuffer, the world first and the widgets over
 * it, and reads the result back for screen captures. Both layers take their size from the window
 * anew each time, so a resize shows in the next frame. Captures read the back buffer, so
 * ServeCaptures belongs after Draw and before AppWindow::Swap.
 */
#include "app/backends/GameView.h"

#include "app/backends/GlApi.h"
#include "platform/engine/Log.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenCapture.h"

#include <imgui.h>

namespace trayek {

// Needs an open window, since AppWindow::Open is what loads the GL functions.
bool GameView::Init(std::string& error) { return world_.Init(error); }

void GameView::Draw() {
    DrawWorld();
    DrawWidgets();
}

void GameView::DrawWorld() {
    glm::ivec2 fb = window_.drawableSize();
    Screen::SetSize(fb.x, fb.y);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    world_.Render(fb);
}

void GameView::DrawWidgets() {
    glm::ivec2 fb = window_.drawableSize();
    window_.BeginUiFrame();
    // Widgets get both sizes, pixels and window coordinates, which differ on high-DPI displays.
    // Layout follows, and Draw must stay between BeginUiFrame and EndUiFrame, because it adds to a
    // draw list of the current ImGui frame.
    widgets_.SetScreen(glm::vec2(fb), glm::vec2(window_.windowSize()));
    widgets_.Layout();
    GlTextureCache& textures = world_.textures();
    widgets_.Draw(*ImGui::GetBackgroundDrawList(), window_.font(),
                  [&](const std::string& sprite, glm::vec2& spriteSize) {
                      // The callback turns a sprite path into a GL texture name, widened to
                      // uintptr_t, and reports the texture's size through spriteSize.
                      int w = 0, h = 0;
                      GLuint id = textures.GetPath(sprite, &w, &h);
                      spriteSize = glm::vec2(float(w), float(h));
                      return uintptr_t(id);
                  });
    window_.EndUiFrame();
}

void GameView::FrameTime(double seconds) {
    // The range is set again on each call, so a change in the lowest accepted scale counts from
    // the next frame; 1.0 is full size.
    scale_.SetRange(WorldRenderer::LowestRenderScale(), 1.0f);
    world_.SetRenderScale(scale_.Update(seconds));
}

PixelImage GameView::Capture() const {
    glm::ivec2 fb = window_.drawableSize();
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // After a swap the back buffer's contents are undefined, so the read has to come before it.
    gl::ReadBuffer(GL_BACK);
    return PixelImage::ReadFramebuffer(fb.x, fb.y);
}

void GameView::ServeCaptures(const std::filesystem::path& folder) {
    ScreenCapture::Request request;
    PixelImage frame;
    while (ScreenCapture::TakeRequest(request)) {
        // Read back at the first request only; further requests in this call share the same
        // picture.
        if (frame.empty()) frame = Capture();
        ScreenCaptureResult result;
        result.width = frame.width;
        result.height = frame.height;
        if (request.toFile) {
            std::filesystem::path file = request.path;
            if (file.is_relative()) file = folder / file;
            std::string why;
            result.ok = frame.WritePng(file, why);
            result.path = file.string();
            if (!result.ok) result.error = "\"" + file.string() + "\": " + why;
        } else {
            result.pixels.resize(size_t(frame.width) * size_t(frame.height) * 3);
            // Drops alpha while packing RGBA into RGB: pixel 1 is read from rgba[4..6] and written
            // to pixels[3..5].
            for (size_t p = 0, n = size_t(frame.width) * size_t(frame.height); p < n; ++p)
                for (int c = 0; c < 3; ++c) result.pixels[p * 3 + size_t(c)] = frame.rgba[p * 4 + size_t(c)];
            result.ok = true;
        }
        // Reached for failed file writes too, so the requester gets an answer with ok false and
        // the reason.
        ScreenCapture::Complete(request, std::move(result));
    }
}

}  // namespace trayek
