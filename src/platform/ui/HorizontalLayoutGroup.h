#pragma once
// A row of children from the left, `spacing` apart.
#include "platform/ui/LayoutGroup.h"

namespace trayek {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // True: the group shares its inner width evenly between the children / sets their height to
    // its inner height.
    bool childControlWidth = false;
    bool childControlHeight = false;

protected:
    void ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const override;
    glm::vec2 ContentSize(const UIRect& inner) const override;
};

}  // namespace trayek
