#pragma once
// Children in cells of one size, row by row from the upper left.
#include "platform/ui/LayoutGroup.h"

namespace trayek {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    // Flexible: as many columns as fit the inner width.
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    int ColumnCount(const UIRect& inner, int childCount) const;

protected:
    void ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const override;
    glm::vec2 ContentSize(const UIRect& inner) const override;
};

}  // namespace trayek
