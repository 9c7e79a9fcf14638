/*
 * Scrolls by shifting the content's anchoredPosition and stores no scroll offset. Each call
 * measures the view and the content on the canvas afresh, works out where the content's minimum
 * corner belongs and moves it by the difference. Without content, reading the position gives zero
 * and moving does nothing.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(ScrollRect, Component)
    .Field("content", &ScrollRect::content)
    .Field("viewport", &ScrollRect::viewport)
    .Field("horizontal", &ScrollRect::horizontal)
    .Field("vertical", &ScrollRect::vertical)
    .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

// Returns false without content and leaves the outputs unset, so callers must stop there. With no
// viewport set, the component's own rectangle is the view.
bool ScrollRect::Bounds(UIRect& view, UIRect& contentRect, glm::vec2& parentScale) const {
    const RectTransform* c = content.Get();
    if (!c) return false;
    const glm::vec2 screen = CanvasLayout::ScreenSize();
    CanvasLayout::Placement pv, pc;
    const RectTransform* v = viewport.Get();
    CanvasLayout::Locate(v ? v->gameObject() : gameObject(), screen, pv);
    CanvasLayout::Locate(c->gameObject(), screen, pc);
    view = pv.rect;
    contentRect = pc.rect;
    parentScale = pc.parentScale;
    return true;
}

void ScrollRect::MoveContent(glm::vec2 d, glm::vec2 parentScale) {
    RectTransform* c = content.Get();
    if (!c) return;
    // The distance comes in canvas units and the position is in the parent's: 30 at a scale of 2
    // adds 15. An axis scaled to zero is left alone, as it cannot be divided by.
    if (parentScale.x != 0) c->anchoredPosition.x += d.x / parentScale.x;
    if (parentScale.y != 0) c->anchoredPosition.y += d.y / parentScale.y;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    UIRect v, c;
    glm::vec2 ps;
    if (!Bounds(v, c, ps)) return glm::vec2(0.0f);
    glm::vec2 hidden = c.size() - v.size();
    glm::vec2 n(0.0f);
    // With the view at 0 and 100 wide, and the content at -50 and 300 wide, 200 is hidden and the
    // position is 50 / 200 = 0.25. Content that fits the view reads 0.
    if (hidden.x > 0) n.x = std::clamp((v.x - c.x) / hidden.x, 0.0f, 1.0f);
    if (hidden.y > 0) n.y = std::clamp((v.y - c.y) / hidden.y, 0.0f, 1.0f);
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    UIRect v, c;
    glm::vec2 ps;
    if (!Bounds(v, c, ps)) return;
    for (int i = 0; i < 2; ++i) n[i] = n[i] > 0 ? std::min(n[i], 1.0f) : 0.0f;  // NaN reads as 0
    glm::vec2 hidden = c.size() - v.size();
    glm::vec2 target = v.min() - hidden * n;
    MoveContent(target - c.min(), ps);
}

void ScrollRect::ScrollBy(glm::vec2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    UIRect v, c;
    glm::vec2 ps;
    if (!Bounds(v, c, ps)) return;
    glm::vec2 d(horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f);
    // The content's corner may range from "start aligned" to "end aligned" with the viewport.
    glm::vec2 lo = glm::min(v.min(), v.max() - c.size()), hi = glm::max(v.min(), v.max() - c.size());
    // A view of 0..100 lets content 300 wide range over -200..0 and content 60 wide over 0..40;
    // the two ends swap order, hence the min and max above.
    glm::vec2 target = glm::clamp(c.min() + d, lo, hi);
    // Without this, the clamp could shift a locked axis whose content lies outside the range.
    if (!horizontal) target.x = c.x;
    if (!vertical) target.y = c.y;
    MoveContent(target - c.min(), ps);
}

}  // namespace trayek
