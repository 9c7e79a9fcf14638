#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"

#include <algorithm>

namespace trayek {

REGISTER_COMPONENT(VerticalLayoutGroup, LayoutGroup)
    .Field("spacing", &VerticalLayoutGroup::spacing)
    .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
    .Field("childControlHeight", &VerticalLayoutGroup::childControlHeight);

glm::vec2 VerticalLayoutGroup::ContentSize(const UIRect&) const {
    glm::vec2 c(0.0f);
    int n = 0;
    ForEachChild([&](const GameObject& child) {
        glm::vec2 s = PreferredSizeOf(child);
        c.x = std::max(c.x, s.x);
        c.y += s.y;
        ++n;
    });
    if (n > 1) c.y += spacing * float(n - 1);
    return c;
}

void VerticalLayoutGroup::ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const {
    const int n = ChildCount();
    if (n == 0) return;
    const glm::vec2 a = TextAnchorFraction(childAlignment);
    const float shared = (inner.height - spacing * float(n - 1)) / float(n);
    float total = childControlHeight ? inner.height : ContentSize(inner).y;
    float top = inner.yMax() - (inner.height - total) * a.y;
    ForEachChild([&](const GameObject& child) {
        glm::vec2 s = PreferredSizeOf(child);
        float w = childControlWidth ? inner.width : s.x;
        float h = childControlHeight ? shared : s.y;
        out.push_back({inner.x + (inner.width - w) * a.x, top - h, w, h});
        top -= h + spacing;
    });
}

}  // namespace trayek
