#pragma once
// A column of children from the top down, `spacing` apart.
#include "platform/ui/LayoutGroup.h"

namespace trayek {

class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // True: the group sets the children's width to its inner width / shares its inner height
    // evenly between them.
    bool childControlWidth = false;
    bool childControlHeight = false;

protected:
    void ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const override;
    glm::vec2 ContentSize(const UIRect& inner) const override;
};

}  // namespace trayek
