/*
 * Places equal cells in a block of columns and rows, then positions that block inside the inner
 * rectangle by the child alignment. ColumnCount decides the shape, and both ContentSize and
 * ArrangeInner go through it, so the measured size and the placed cells agree for the same
 * rectangle.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_ENUM(GridLayoutGroup::Constraint,
              {{"Flexible", GridLayoutGroup::Constraint::Flexible},
               {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
               {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});

REGISTER_COMPONENT(GridLayoutGroup, LayoutGroup)
    .Field("cellSize", &GridLayoutGroup::cellSize)
    .Field("spacing", &GridLayoutGroup::spacing)
    .Field("constraint", &GridLayoutGroup::constraint)
    .Field("constraintCount", &GridLayoutGroup::constraintCount);

int GridLayoutGroup::ColumnCount(const UIRect& inner, int n) const {
    // Counts below 1 act as 1, which also keeps the division below from dividing by zero.
    const int count = std::max(1, constraintCount);
    int cols = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = count;
            break;
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
            cols = (n + count - 1) / count;
            break;
        case Constraint::Flexible: {
            // The last column needs no spacing after it, so one spacing is added to the width: 320
            // wide with cells of 100 and spacing 10 gives 330 / 110 = 3.
            float step = cellSize.x + spacing.x;
            // The small allowance keeps a column that fits exactly from being lost to rounding.
            float fit = step > 0 ? std::floor((inner.width + spacing.x + 0.001f) / step) : 1.0f;
            // Checked before the cast because converting NaN or a float too large for int is
            // undefined.
            cols = fit >= 1 && fit < 1e6f ? int(fit) : 1;
            break;
        }
    }
    // Columns beyond the number of children would widen the block and shift its alignment.
    return std::max(1, std::min(cols, std::max(n, 1)));
}

glm::vec2 GridLayoutGroup::ContentSize(const UIRect& inner) const {
    const int n = ChildCount();
    if (n == 0) return glm::vec2(0.0f);
    const int cols = ColumnCount(inner, n), rows = (n + cols - 1) / cols;
    return {float(cols) * cellSize.x + float(cols - 1) * spacing.x,
            float(rows) * cellSize.y + float(rows - 1) * spacing.y};
}

void GridLayoutGroup::ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const {
    const int n = ChildCount();
    if (n == 0) return;
    const int cols = ColumnCount(inner, n);
    const glm::vec2 block = ContentSize(inner);
    const glm::vec2 a = TextAnchorFraction(childAlignment);
    const float left = inner.x + (inner.width - block.x) * a.x;
    const float top = inner.yMax() - (inner.height - block.y) * a.y;
    int i = 0;
    ForEachChild([&](const GameObject&) {
        int col = i % cols, row = i / cols;
        // Rectangles start at their lower edge with y up, hence the extra cell height: top 300,
        // row 1, height 100 and spacing 10 give y = 90.
        out.push_back({left + float(col) * (cellSize.x + spacing.x),
                       top - float(row) * (cellSize.y + spacing.y) - cellSize.y, cellSize.x, cellSize.y});
        ++i;
    });
}

}  // namespace trayek
