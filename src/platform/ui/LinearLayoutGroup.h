#pragma once
// A row or a column of children, `spacing` apart: the one layout the horizontal and vertical
// groups share, along their own axis.
#include "platform/ui/LayoutGroup.h"

namespace trayek {

class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // True: along the group's axis its inner size is shared evenly between the children; across
    // it, the children take its inner size.
    bool childControlWidth = false;
    bool childControlHeight = false;

protected:
    // 0: a row from the left; 1: a column from the top down.
    explicit LinearLayoutGroup(int axis) : axis_(axis) {}

    void ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const override;
    glm::vec2 ContentSize(const UIRect& inner) const override;

private:
    int axis_;
};

}  // namespace trayek
