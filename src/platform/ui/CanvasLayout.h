#pragma once
// Lays widget trees out on the screen and lists what to draw, in drawing order, for the
// presenter; pointer hits are tested on the same list, so what is seen is what is hit.
//
// Spaces: canvas space is the root canvas's reference pixels with the origin at its lower-left
// corner and y up (anchors and positions are given in it). Screen space is real pixels with the
// origin at the top-left corner of the screen and y down (what the presenter draws with and what
// pointer positions are given in). Objects outside any canvas are laid out against the screen
// itself at one reference pixel per screen pixel.
//
// Drawing order: root canvases by sorting order (equal orders by creation), then each tree depth
// first: a parent before its children, earlier siblings before later ones. Later items are drawn
// on top and hit first.
#include "platform/engine/Color.h"
#include "platform/ui/UIRect.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

struct DrawItem {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    UIRect rect;  // screen pixels
    UIRect clip;  // screen pixels, when `clipped`
    bool clipped = false;
    // The graphic's colour with its widget's state tint and every opacity above it.
    Color color;
    // A negative scale mirrors the graphic.
    bool flipX = false, flipY = false;
    // False: not drawn, but still hit (a mask that hides its own graphic).
    bool visible = true;
    // Catches pointer hits: a hit target, and no canvas group above lets hits through.
    bool raycastable = false;
    // Screen pixels per reference pixel of its canvas (font sizes scale with it).
    float scaleFactor = 1;
};

class CanvasLayout {
public:
    // Where an object's rectangle ends up.
    struct Placement {
        UIRect rect;            // canvas space, scales applied
        UIRect layout;          // before this object's scale, in its parent's layout units
        glm::vec2 pivot{0.0f};  // canvas space
        glm::vec2 scale{1.0f};  // this object's scale times its parents'
        glm::vec2 parentScale{1.0f};
        float scaleFactor = 1;  // of the root canvas
        const Canvas* canvas = nullptr;
    };

    // The screen that positions in canvas space refer to when no size is given (Screen's size).
    static glm::vec2 ScreenSize();

    // False when the object is under no canvas (it is then placed against the screen).
    static bool Locate(const GameObject& object, glm::vec2 screenSize, Placement& out);
    static UIRect ComputeCanvasRect(const GameObject& object, glm::vec2 screenSize);
    static UIRect ComputeScreenRect(const GameObject& object, glm::vec2 screenSize);
    static UIRect ComputeScreenRect(const RectTransform& rect, float screenWidth, float screenHeight);

    static UIRect CanvasToScreen(const UIRect& r, float scaleFactor, glm::vec2 screenSize);
    static glm::vec2 CanvasToScreen(glm::vec2 p, float scaleFactor, glm::vec2 screenSize);
    static glm::vec2 ScreenToCanvas(glm::vec2 p, float scaleFactor, glm::vec2 screenSize);
    // A screen point in the rectangle's own units, relative to its pivot (scales undone); false
    // when a zero scale leaves no answer.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   glm::vec2 screenSize, glm::vec2& local);

    // The enabled, active root canvases, bottom first.
    static void RootCanvases(std::vector<Canvas*>& out);
    // Every graphic to draw on a screen of this size, bottom first. `out` is refilled.
    static void BuildDrawList(glm::vec2 screenSize, std::vector<DrawItem>& out);
};

}  // namespace trayek
