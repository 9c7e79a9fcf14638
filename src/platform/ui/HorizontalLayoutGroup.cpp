#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"

#include <algorithm>

namespace trayek {

REGISTER_COMPONENT(HorizontalLayoutGroup, LayoutGroup)
    .Field("spacing", &HorizontalLayoutGroup::spacing)
    .Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
    .Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);

glm::vec2 HorizontalLayoutGroup::ContentSize(const UIRect&) const {
    glm::vec2 c(0.0f);
    int n = 0;
    ForEachChild([&](const GameObject& child) {
        glm::vec2 s = PreferredSizeOf(child);
        c.x += s.x;
        c.y = std::max(c.y, s.y);
        ++n;
    });
    if (n > 1) c.x += spacing * float(n - 1);
    return c;
}

void HorizontalLayoutGroup::ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const {
    const int n = ChildCount();
    if (n == 0) return;
    const glm::vec2 a = TextAnchorFraction(childAlignment);
    const float shared = (inner.width - spacing * float(n - 1)) / float(n);
    float total = childControlWidth ? inner.width : ContentSize(inner).x;
    float left = inner.x + (inner.width - total) * a.x;
    ForEachChild([&](const GameObject& child) {
        glm::vec2 s = PreferredSizeOf(child);
        float w = childControlWidth ? shared : s.x;
        float h = childControlHeight ? inner.height : s.y;
        float top = inner.yMax() - (inner.height - h) * a.y;
        out.push_back({left, top - h, w, h});
        left += w + spacing;
    });
}

}  // namespace trayek
