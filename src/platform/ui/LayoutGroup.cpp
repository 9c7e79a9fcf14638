/*
 * Does the work common to the layouts: picks the children that take part, measures each one and
 * handles the padding. Arrange and PreferredSize strip the padding and pass the inner rectangle to
 * the subclass's ArrangeInner or ContentSize; PreferredSize then adds the padding back. Nothing is
 * cached, so sizes follow the children at each call.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"

namespace trayek {

REGISTER_COMPONENT(LayoutGroup, Component)
    .Field("padding", &LayoutGroup::padding)
    .Field("childAlignment", &LayoutGroup::childAlignment);

bool LayoutGroup::IsLaidOut(const GameObject& child) {
    return child.activeSelf() && child.GetComponent<RectTransform>() != nullptr;
}

glm::vec2 LayoutGroup::PreferredSizeOf(const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(0.0f);
    const ContentSizeFitter* fit = child.GetComponent<ContentSizeFitter>();
    const LayoutGroup* group = child.GetComponent<LayoutGroup>();
    // A nested group measures its own children through this same function, so fitted groups inside
    // fitted groups are sized from the innermost outwards.
    if (fit && fit->enabled() && group && group->enabled()) {
        glm::vec2 content = group->PreferredSize(UIRect(0, 0, size.x, size.y));
        if (fit->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) size.x = content.x;
        if (fit->verticalFit == ContentSizeFitter::FitMode::PreferredSize) size.y = content.y;
    }
    return size;
}

UIRect LayoutGroup::Inner(const UIRect& r) const {
    // y points up, so bottom padding (w) moves the origin and top padding (z) only takes height.
    // Padding 10, 20, 5, 15 turns 200 by 100 at 0, 0 into 170 by 80 at 10, 15.
    return {r.x + padding.x, r.y + padding.w, r.width - padding.x - padding.y,
            r.height - padding.z - padding.w};
}

int LayoutGroup::ChildCount() const {
    int n = 0;
    ForEachChild([&](const GameObject&) { ++n; });
    return n;
}

void LayoutGroup::Arrange(const UIRect& rect, std::vector<UIRect>& out) const {
    out.clear();
    ArrangeInner(Inner(rect), out);
}

glm::vec2 LayoutGroup::PreferredSize(const UIRect& rect) const {
    glm::vec2 c = ContentSize(Inner(rect));
    return {c.x + padding.x + padding.y, c.y + padding.z + padding.w};
}

}  // namespace trayek
