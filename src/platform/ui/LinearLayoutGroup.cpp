/*
 * Lays children out along one axis, with axis_ serving as the index into glm vectors so that the
 * same code makes rows and columns. ContentSize adds sizes and gaps along the axis and takes the
 * largest size across it; ArrangeInner aligns that block, then walks the children with a running
 * offset.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"

#include <algorithm>

namespace trayek {

REGISTER_COMPONENT(LinearLayoutGroup, LayoutGroup)
    .Field("spacing", &LinearLayoutGroup::spacing)
    .Field("childControlWidth", &LinearLayoutGroup::childControlWidth)
    .Field("childControlHeight", &LinearLayoutGroup::childControlHeight);

glm::vec2 LinearLayoutGroup::ContentSize(const UIRect&) const {
    const int along = axis_, across = 1 - axis_;
    glm::vec2 c(0.0f);
    int n = 0;
    ForEachChild([&](const GameObject& child) {
        glm::vec2 s = PreferredSizeOf(child);
        c[along] += s[along];
        c[across] = std::max(c[across], s[across]);
        ++n;
    });
    // The test keeps an empty group from getting minus one gap.
    if (n > 1) c[along] += spacing * float(n - 1);
    return c;
}

void LinearLayoutGroup::ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const {
    const int n = ChildCount();
    if (n == 0) return;
    const int along = axis_, across = 1 - axis_;
    const glm::vec2 a = TextAnchorFraction(childAlignment);
    const glm::vec2 extent(inner.width, inner.height);
    const glm::bvec2 control(childControlWidth, childControlHeight);
    // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each.
    const float shared = (extent[along] - spacing * float(n - 1)) / float(n);
    const float total = control[along] ? extent[along] : ContentSize(inner)[along];
    // Offsets from the inner rectangle's left and top edges.
    glm::vec2 offset(0.0f);
    // Shared children fill the extent, so this is then zero and the alignment matters only across
    // the axis.
    offset[along] = (extent[along] - total) * a[along];
    ForEachChild([&](const GameObject& child) {
        glm::vec2 size = PreferredSizeOf(child);
        if (control[along]) size[along] = shared;
        if (control[across]) size[across] = extent[across];
        offset[across] = (extent[across] - size[across]) * a[across];
        // The offset runs down from the top while y points up, hence the subtraction from yMax.
        out.push_back({inner.x + offset.x, inner.yMax() - offset.y - size.y, size.x, size.y});
        offset[along] += size[along] + spacing;
    });
}

}  // namespace trayek
