#pragma once
// Shows the widget tree of the loaded scenes and lets the pointer use it. The layout and the hit
// tests are the ui layer's (CanvasLayout, WidgetInput); the presenter maps window points to that
// screen, draws the listed graphics with ImGui draw lists (labels with their coloured runs, images
// with their fill, clipping by masks) and turns mouse buttons, touches, the wheel and typed text
// into the widget operations a test would call. Game code never sees ImGui.
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RichText.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
struct ImDrawList;
struct ImFont;

namespace trayek {

class Image;
class Text;

class WidgetPresenter {
public:
    // The texture id ImGui draws a sprite (a content path) with, and its size; 0 when it has none.
    using SpriteSource = std::function<uintptr_t(const std::string& sprite, glm::vec2& size)>;

    // The screen the widgets are laid out on, in pixels (Screen's size: the window's drawable
    // size), and the window's size in the points its pointer events use (they differ on high
    // density displays).
    void SetScreen(glm::vec2 pixels, glm::vec2 windowPoints);
    glm::vec2 screenSize() const { return screen_; }
    // Screen pixels per window point.
    glm::vec2 pointScale() const { return scale_; }

    // Lays the widgets out for the current screen and returns what is drawn, bottom first, in
    // screen pixels.
    const std::vector<DrawItem>& Layout();

    // Pointer input in window points. Returns true when the point is over a widget that catches
    // hits (the press is then the widgets', not the game's).
    bool PointerDown(glm::vec2 point, int pointer = 0);
    void PointerMove(glm::vec2 point, int pointer = 0);
    void PointerUp(glm::vec2 point, int pointer = 0);
    bool Click(glm::vec2 point);
    void Scroll(glm::vec2 point, float wheel);
    bool IsOverWidget(glm::vec2 point) const;
    bool textEditing() const;

    // A window event: pointer, touch, wheel and text events for the widgets. Returns true when the
    // widgets took it (the game should not see it as a control).
    bool HandleEvent(const SDL_Event& event);
    void ReleaseAll();

    // Draws the laid-out widgets into `list`, labels with `font`.
    void Draw(ImDrawList& list, ImFont* font, const SpriteSource& sprites);

private:
    void DrawImage(ImDrawList& list, const DrawItem& item, const Image& image, const SpriteSource& sprites);
    void DrawText(ImDrawList& list, const DrawItem& item, const Text& text, ImFont* font);

    // A finger's place, given as shares of the window.
    glm::vec2 FingerPoint(float x, float y) const { return glm::vec2(x, y) * screen_ / scale_; }

    glm::vec2 screen_{1280.0f, 720.0f};
    glm::vec2 scale_{1.0f};
    std::vector<DrawItem> items_;
    bool mouseDown_ = false;
    bool mouseTaken_ = false;  // the widgets took the left button's press
    std::vector<glm::vec2> fan_;
    // A label's runs and its pieces line by line (a piece: a run's part within one line), kept
    // between frames so drawing labels allocates nothing once they have been seen.
    struct Piece {
        std::string_view text;
        uint32_t color;
        bool bold;
        float width;
        size_t line;
    };
    std::vector<RichText::Span> spans_;
    std::vector<Piece> pieces_;
    std::vector<float> lineWidths_;
};

}  // namespace trayek
