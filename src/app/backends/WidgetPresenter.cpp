/*
 * Turns SDL events into widget operations and draws the laid-out widgets through ImGui draw lists.
 * Pointer positions arrive in window points and are multiplied by scale_ into screen pixels, the
 * space in which hit tests, layout and drawing work. SetScreen fixes that mapping, Layout fills
 * items_ for the screen size, and Draw walks items_, so a frame calls them in that order. The
 * scratch buffers for fills and labels are members reused from item to item.
 */
#include "app/backends/WidgetPresenter.h"

#include "app/backends/WidgetRenderer.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetInput.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace trayek {
namespace {

// Out-of-range channels are clamped before rounding, so they cannot spill into a neighbouring byte
// of the packed colour; 0.5 becomes 128.
ImU32 ToImColor(const Color& c) {
    auto ch = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Shapes without a picture are drawn flat (no texture sampled).
ImTextureID FlatId() { return reinterpret_cast<ImTextureID>(kFlatTexture); }

// The pushed id makes WidgetRenderer choose its untextured program. The pop matters as much: text
// and outlines added later need the font atlas to be current again.
void AddFlatRect(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 color) {
    list.PushTextureID(FlatId());
    list.AddRectFilled(a, b, color);
    list.PopTextureID();
}

}  // namespace

// A drawable of 2560x1440 in a window of 1280x720 points gives a scale of 2. The screen is kept at
// one pixel or more so the scale is never zero, because FingerPoint divides by it.
void WidgetPresenter::SetScreen(glm::vec2 pixels, glm::vec2 windowPoints) {
    screen_ = glm::max(pixels, glm::vec2(1.0f));
    scale_ = windowPoints.x > 0 && windowPoints.y > 0 ? screen_ / windowPoints : glm::vec2(1.0f);
}

// Draw reads the same items_ without rebuilding them. The items point at the graphics rather than
// holding them, so those graphics have to outlive the Draw that follows.
const std::vector<DrawItem>& WidgetPresenter::Layout() {
    CanvasLayout::BuildDrawList(screen_, items_);
    return items_;
}

bool WidgetPresenter::IsOverWidget(glm::vec2 point) const {
    glm::vec2 p = point * scale_;
    return WidgetInput::Pick(p.x, p.y, screen_.x, screen_.y) != nullptr;
}

// The hit test runs before the press is delivered, so the answer describes the widgets as they
// were when the press landed.
bool WidgetPresenter::PointerDown(glm::vec2 point, int pointer) {
    bool over = IsOverWidget(point);
    glm::vec2 p = point * scale_;
    WidgetInput::PointerDown(p.x, p.y, screen_.x, screen_.y, pointer);
    return over;
}

void WidgetPresenter::PointerMove(glm::vec2 point, int pointer) {
    glm::vec2 p = point * scale_;
    WidgetInput::PointerMove(p.x, p.y, screen_.x, screen_.y, pointer);
}

void WidgetPresenter::PointerUp(glm::vec2 point, int pointer) {
    glm::vec2 p = point * scale_;
    WidgetInput::PointerUp(p.x, p.y, screen_.x, screen_.y, pointer);
}

bool WidgetPresenter::Click(glm::vec2 point) {
    glm::vec2 p = point * scale_;
    return WidgetInput::Click(p.x, p.y, screen_.x, screen_.y);
}

void WidgetPresenter::Scroll(glm::vec2 point, float wheel) {
    glm::vec2 p = point * scale_;
    WidgetInput::Scroll(p.x, p.y, screen_.x, screen_.y, wheel);
}

bool WidgetPresenter::textEditing() const { return WidgetInput::FocusedInputField() != nullptr; }

// Forgetting the button as well means a release that arrives later is ignored by HandleEvent
// instead of reaching the widgets a second time.
void WidgetPresenter::ReleaseAll() {
    WidgetInput::ReleaseAll();
    mouseDown_ = mouseTaken_ = false;
}

bool WidgetPresenter::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches. They are dropped because the finger
            // cases below already handle the touch, and it would otherwise press twice.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            mouseDown_ = true;
            mouseTaken_ = PointerDown({float(e.button.x), float(e.button.y)});
            return mouseTaken_;
        case SDL_MOUSEBUTTONUP:
            // A release without a recorded press, such as one after ReleaseAll, is not passed on.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouseDown_)
                return false;
            mouseDown_ = false;
            PointerUp({float(e.button.x), float(e.button.y)});
            // The release belongs to whoever had the press.
            return std::exchange(mouseTaken_, false);
        case SDL_MOUSEMOTION:
            // Motion reaches the widgets only while the left button is held, and false lets the
            // game see it too.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove({float(e.motion.x), float(e.motion.y)});
            return false;
        case SDL_MOUSEWHEEL: {
            // The wheel acts on whatever lies under the pointer, whose position is asked from SDL
            // in window points; preciseY keeps fractions of a notch.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            glm::vec2 point{float(x), float(y)};
            if (!IsOverWidget(point)) return false;
            Scroll(point, e.wheel.preciseY);
            return true;
        }
        // Fingers are told apart by id; SDL gives their place as a share of the window.
        case SDL_FINGERDOWN:
            // Pointer 0 is the mouse, so fingers take 1 to 65536: finger id 0 becomes pointer 1.
            // Motion and release have to use the same formula, or they would not match their
            // press.
            return PointerDown(FingerPoint(e.tfinger.x, e.tfinger.y), 1 + int(e.tfinger.fingerId & 0xffff));
        case SDL_FINGERMOTION:
            PointerMove(FingerPoint(e.tfinger.x, e.tfinger.y), 1 + int(e.tfinger.fingerId & 0xffff));
            return false;
        case SDL_FINGERUP:
            PointerUp(FingerPoint(e.tfinger.x, e.tfinger.y), 1 + int(e.tfinger.fingerId & 0xffff));
            return true;
        case SDL_TEXTINPUT:
            if (!textEditing()) return false;
            WidgetInput::TypeText(e.text.text);
            return true;
        case SDL_KEYDOWN:
            // While a field has the focus every key press is taken, not just the ones handled
            // below, so typing does not steer the game.
            if (!textEditing()) return false;
            if (e.key.keysym.sym == SDLK_BACKSPACE) WidgetInput::Backspace();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) WidgetInput::Submit();
            if (e.key.keysym.sym == SDLK_ESCAPE) WidgetInput::SetFocus(nullptr);
            return true;
        case SDL_KEYUP:
            return textEditing();
        case SDL_WINDOWEVENT:
            // The button or finger may be lifted while another window has the focus, so held
            // pointers are let go now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return false;
        default:
            return false;
    }
}

// Items are drawn in list order, so later ones cover earlier ones. The focus outline comes last,
// above everything and outside the masks' clipping.
void WidgetPresenter::Draw(ImDrawList& list, ImFont* font, const SpriteSource& sprites) {
    for (const DrawItem& item : items_) {
        if (!item.visible || !item.graphic || item.color.a <= 0.0f) continue;
        // The last argument intersects the mask with the clip already in force, so a mask cannot
        // draw outside its surroundings. Each push needs the pop at the end of the loop body.
        if (item.clipped)
            list.PushClipRect(ImVec2(item.clip.x, item.clip.y), ImVec2(item.clip.xMax(), item.clip.yMax()),
                              true);
        if (auto* image = dynamic_cast<const Image*>(item.graphic))
            DrawImage(list, item, *image, sprites);
        else if (auto* text = dynamic_cast<const Text*>(item.graphic))
            DrawText(list, item, *text, font);
        else
            AddFlatRect(list, ImVec2(item.rect.x, item.rect.y), ImVec2(item.rect.xMax(), item.rect.yMax()),
                        ToImColor(item.color));
        if (item.clipped) list.PopClipRect();
    }
    // The widget that Enter or the pad's A button presses in the listening dialog.
    if (Selectable* focused = WidgetInput::FocusedWidget()) {
        UIRect r = CanvasLayout::ComputeScreenRect(focused->gameObject(), screen_);
        // The value serves as both distance and thickness: 3 pixels up to a screen height of 720,
        // 6 at 1440.
        float pad = 3.0f * std::max(1.0f, screen_.y / 720.0f);
        // Textured: ImGui smooths thick outlines through a line picture in its font atlas.
        list.AddRect(ImVec2(r.x - pad, r.y - pad), ImVec2(r.xMax() + pad, r.yMax() + pad),
                     IM_COL32(255, 255, 255, 235), 4.0f, 0, pad);
    }
}

void WidgetPresenter::DrawImage(ImDrawList& list, const DrawItem& item, const Image& image,
                                const SpriteSource& sprites) {
    glm::vec2 spriteSize(0.0f);
    // The id stays 0 when the image has no sprite, no source was given or the source has no
    // texture for it; the shape is then filled with the plain colour.
    uintptr_t texture = !image.sprite.IsSet() || !sprites ? 0 : sprites(image.sprite.path, spriteSize);
    UIRect rect = item.rect;
    if (image.preserveAspect && texture) rect = Image::AspectFit(rect, spriteSize);
    ImU32 color = ToImColor(item.color);
    // The textures are stored bottom row first; v runs up the picture.
    glm::vec2 uv0(item.flipX ? 1.0f : 0.0f, item.flipY ? 0.0f : 1.0f);
    // uv0 belongs to the rectangle's top left corner and uv1 to its bottom right: (0, 1) and (1,
    // 0) unflipped, (1, 1) and (0, 0) with flipX alone.
    glm::vec2 uv1(item.flipX ? 0.0f : 1.0f, item.flipY ? 1.0f : 0.0f);
    if (image.type == Image::Type::Filled && image.fillAmount() < 1.0f) {
        image.GetFillShape(rect, fan_);
        if (fan_.size() < 3) return;
        ImTextureID id = texture ? reinterpret_cast<ImTextureID>(texture) : FlatId();
        // Takes a point's place within the whole rectangle, so a partial fill cuts the picture
        // instead of squeezing it. With x = 100 and width 200, a point at 150 lies a quarter of
        // the way across.
        auto uvOf = [&](glm::vec2 p) {
            if (!texture) return ImVec2(0, 0);
            float u = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
            float v = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
            return ImVec2(uv0.x + (uv1.x - uv0.x) * u, uv0.y + (uv1.y - uv0.y) * v);
        };
        list.PushTextureID(id);
        // The outline is drawn as a fan around its first point: five points make triangles 0-1-2,
        // 0-2-3 and 0-3-4. The reserve below has to equal what the loop writes, here nine indices
        // and nine vertices.
        int triangles = int(fan_.size()) - 2;
        list.PrimReserve(triangles * 3, triangles * 3);
        for (int t = 0; t < triangles; ++t) {
            for (glm::vec2 p : {fan_[0], fan_[size_t(t) + 1], fan_[size_t(t) + 2]}) {
                // The index goes first because PrimWriteVtx advances _VtxCurrentIdx; in the other
                // order it would name the vertex after this one.
                list.PrimWriteIdx(ImDrawIdx(list._VtxCurrentIdx));
                list.PrimWriteVtx(ImVec2(p.x, p.y), uvOf(p), color);
            }
        }
        list.PopTextureID();
        return;
    }
    ImVec2 a(rect.x, rect.y), b(rect.xMax(), rect.yMax());
    if (texture)
        list.AddImage(reinterpret_cast<ImTextureID>(texture), a, b, ImVec2(uv0.x, uv0.y),
                      ImVec2(uv1.x, uv1.y), color);
    else
        AddFlatRect(list, a, b, color);
}

// Works in two passes: the first cuts the runs at line breaks and measures the pieces, the second
// places them. Alignment needs the width of the widest line, which is known only after the first.
void WidgetPresenter::DrawText(ImDrawList& list, const DrawItem& item, const Text& text, ImFont* font) {
    if (!font || text.text.empty()) return;
    float size = std::max(1.0f, float(text.fontSize) * item.scaleFactor);
    // The buffers are the presenter's, kept from frame to frame.
    std::vector<RichText::Span>& spans = spans_;
    text.GetSpans(spans);
    // The label's own colour stands for the tinted, faded colour of the draw item.
    float fade = text.color.a > 0 ? item.color.a / text.color.a : 0.0f;
    pieces_.clear();
    // Starts with one line of zero width, so the last entry is always the current line and the
    // maximum below has something to look at.
    lineWidths_.assign(1, 0.0f);
    for (const auto& s : spans) {
        Color c = s.color;
        // A run in the label's own RGB takes the item's tint; a run with its own colour keeps it
        // and only fades.
        if (c.r == text.color.r && c.g == text.color.g && c.b == text.color.b) c = item.color.WithAlpha(c.a);
        // A label alpha of 0.8 drawn at 0.4 gives a fade of 0.5, so a run with alpha 0.6 ends at
        // 0.3.
        c.a = std::clamp(c.a * fade, 0.0f, 1.0f);
        ImU32 col = ToImColor(c);
        // Pieces are views of this text, not copies, so it has to stay put until the drawing loop
        // is done.
        std::string_view rest = s.text;
        while (true) {
            size_t nl = rest.find('\n');
            std::string_view part = rest.substr(0, nl);
            if (!part.empty()) {
                float w = font->CalcTextSizeA(size, FLT_MAX, 0, part.data(), part.data() + part.size()).x;
                w += s.bold ? 1.0f : 0.0f;
                pieces_.push_back({part, col, s.bold, w, lineWidths_.size() - 1});
                lineWidths_.back() += w;
            }
            if (nl == std::string_view::npos) break;
            // A blank line gets a width entry but no piece, so it still takes up its height.
            lineWidths_.push_back(0.0f);
            rest = rest.substr(nl + 1);
        }
    }
    float lineHeight = size * 1.15f;
    float blockWidth = *std::max_element(lineWidths_.begin(), lineWidths_.end());
    glm::vec2 block(blockWidth, lineHeight * float(lineWidths_.size()));
    glm::vec2 origin = text.AlignedOrigin(item.rect.min(), item.rect.size(), block);
    float along = TextAnchorFraction(text.alignment).x;
    // Matches no real line, so the first piece sets x and y; later pieces on the same line
    // continue from x.
    size_t line = SIZE_MAX;
    float x = 0, y = 0;
    for (const Piece& p : pieces_) {
        if (p.line != line) {
            line = p.line;
            x = origin.x + (blockWidth - lineWidths_[line]) * along;
            y = origin.y + lineHeight * float(line) + (lineHeight - size) * 0.5f;
        }
        const char* b = p.text.data();
        const char* e = b + p.text.size();
        list.AddText(font, size, ImVec2(x, y), p.color, b, e);
        // Bold is the same text drawn again one pixel to the right, which is the extra pixel
        // counted in the width.
        if (p.bold) list.AddText(font, size, ImVec2(x + 1.0f, y), p.color, b, e);
        x += p.width;
    }
}

}  // namespace trayek
