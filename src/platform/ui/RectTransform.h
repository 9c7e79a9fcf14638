#pragma once
// The rectangle of a widget inside its parent's rectangle: two anchor points (fractions of the
// parent, 0 left/bottom .. 1 right/top), a pivot (a fraction of its own size), the size beyond the
// anchors' span and the pivot's offset from the anchors. Sits beside the object's Transform, of
// which only the local scale counts (about the pivot; negative flips); position and rotation of
// the Transform are not used by the layout. Units are the canvas's reference pixels, y up.
//
// Widgets are moved and re-parented through this component (SetWorldPosition, SetParent), not
// through Transform positions.
#include "platform/engine/Component.h"
#include "platform/ui/UIRect.h"

#include <glm/glm.hpp>

namespace trayek {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    // This rectangle in the space of `parentRect` (the parent's own rectangle), before this
    // object's scale.
    UIRect GetRect(const UIRect& parentRect) const;
    // The pivot's place in the same space.
    glm::vec2 GetPivotPosition(const UIRect& parentRect) const;

    // Edges relative to the anchors: lower-left corner minus the lower-left anchor point, and
    // upper-right corner minus the upper-right anchor point. Setting one keeps the other edge.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Both anchors at one point (a fixed-size widget placed relative to that point).
    void SetAnchor(glm::vec2 point) { anchorMin = anchorMax = point; }
    // Anchors at the parent's corners and no offsets: the widget fills its parent.
    void Stretch();

    glm::vec2 localScale() const;

    // The pivot's position in canvas space (reference pixels from the canvas's lower-left
    // corner), on the current screen (Screen's size).
    glm::vec2 WorldPosition() const;
    // Moves the widget so its pivot lands on `position` (canvas space).
    void SetWorldPosition(glm::vec2 position);
    // Re-parents the object; with worldPositionStays the pivot keeps its place on the canvas,
    // otherwise anchors and offsets keep their values under the new parent. Scale is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
};

}  // namespace trayek
