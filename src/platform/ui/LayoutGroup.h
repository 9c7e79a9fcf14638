#pragma once
// Places the children of its object in a row, a column or a grid, in sibling order, instead of by
// their own anchors. Children that are inactive or have no RectTransform are skipped; each
// child's size is its sizeDelta (or, for a child that fits its own content, that content's size).
// The layout is computed when the widgets are laid out; nothing is written into the children.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIRect.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class LayoutGroup : public Component {
public:
    glm::vec4 padding{0.0f};  // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The rectangles of the laid-out children inside `rect` (this object's own rectangle), in
    // sibling order.
    void Arrange(const UIRect& rect, std::vector<UIRect>& out) const;
    // The size the children need, padding included, for a group of rectangle `rect`.
    glm::vec2 PreferredSize(const UIRect& rect) const;

    static bool IsLaidOut(const GameObject& child);
    static glm::vec2 PreferredSizeOf(const GameObject& child);

protected:
    UIRect Inner(const UIRect& rect) const;
    template <typename F>
    void ForEachChild(F&& f) const {
        for (Transform* t : transform().children()) {
            const GameObject& child = t->gameObject();
            if (IsLaidOut(child)) f(child);
        }
    }
    int ChildCount() const;
    virtual void ArrangeInner(const UIRect& inner, std::vector<UIRect>& out) const = 0;
    virtual glm::vec2 ContentSize(const UIRect& inner) const = 0;
};

}  // namespace trayek
