#pragma once
// What a window shows each frame: the world from its cameras, the widgets over it, and the screen
// captures the game asked for, read back from the finished frame.
#include "app/backends/AppWindow.h"
#include "app/backends/PixelImage.h"
#include "app/backends/RenderScale.h"
#include "app/backends/WidgetPresenter.h"
#include "app/backends/WorldRenderer.h"

#include <filesystem>
#include <string>

namespace trayek {

class GameView {
public:
    explicit GameView(AppWindow& window) : window_(window) {}

    // Compiles the renderer's shaders; false with `error` when the driver refuses them.
    bool Init(std::string& error);
    // Draws one frame into the window's back buffer (not yet shown).
    void Draw();
    // The two halves of Draw: the world from its cameras, then the widgets over it.
    void DrawWorld();
    void DrawWidgets();
    // The last frame took `seconds` from start to start: the world's render scale follows it to
    // hold the target frame rate, within what the quality level accepts. Without calls (pictures,
    // tests) the world is drawn at full size.
    void FrameTime(double seconds);
    RenderScale& renderScale() { return scale_; }
    // Completes the game's waiting screen captures from the frame just drawn; relative file paths
    // land in `folder`.
    void ServeCaptures(const std::filesystem::path& folder);
    // The frame just drawn.
    PixelImage Capture() const;

    WidgetPresenter& widgets() { return widgets_; }
    WorldRenderer& world() { return world_; }

private:
    AppWindow& window_;
    WorldRenderer world_;
    WidgetPresenter widgets_;
    RenderScale scale_;
};

}  // namespace trayek
