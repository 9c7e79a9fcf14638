/*
 * Works out a widget's rectangle from its anchors, pivot and offsets, and solves the same
 * equations backwards when an edge or a canvas position is set. Canvas positions are not stored:
 * CanvasLayout locates the widget on demand, and SetWorldPosition turns the distance to the target
 * into a change of anchoredPosition.
 */
#include "platform/ui/RectTransform.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasLayout.h"

namespace trayek {

REGISTER_COMPONENT(RectTransform, Component)
    .Field("anchorMin", &RectTransform::anchorMin)
    .Field("anchorMax", &RectTransform::anchorMax)
    .Field("pivot", &RectTransform::pivot)
    .Field("sizeDelta", &RectTransform::sizeDelta)
    .Field("anchoredPosition", &RectTransform::anchoredPosition);

UIRect RectTransform::GetRect(const UIRect& parentRect) const {
    glm::vec2 a0 = parentRect.min() + parentRect.size() * anchorMin;
    glm::vec2 a1 = parentRect.min() + parentRect.size() * anchorMax;
    // In a parent 400 wide at 0, with anchors 0 and 1, pivot 0.5, sizeDelta -20 and no offset, the
    // width is 380, the pivot lies at 200 and the left edge at 10.
    glm::vec2 size = (a1 - a0) + sizeDelta;
    glm::vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition;
    glm::vec2 min = pivotPos - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::GetPivotPosition(const UIRect& parentRect) const {
    UIRect r = GetRect(parentRect);
    return r.min() + r.size() * pivot;
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    glm::vec2 d = value - offsetMin();
    sizeDelta -= d;
    // Shrinking by d alone would also pull the upper-right edge in by d * (1 - pivot); this shift
    // cancels that and keeps offsetMax unchanged.
    anchoredPosition += d * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    glm::vec2 d = value - offsetMax();
    sizeDelta += d;
    // The growth pushes the lower-left edge out by d * pivot, which this takes back.
    anchoredPosition += d * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

glm::vec2 RectTransform::localScale() const {
    glm::vec3 s = transform().localScale();
    return {s.x, s.y};
}

glm::vec2 RectTransform::WorldPosition() const {
    CanvasLayout::Placement p;
    CanvasLayout::Locate(gameObject(), CanvasLayout::ScreenSize(), p);
    return p.pivot;
}

void RectTransform::SetWorldPosition(glm::vec2 position) {
    CanvasLayout::Placement p;
    CanvasLayout::Locate(gameObject(), CanvasLayout::ScreenSize(), p);
    // An axis on which the parent's scale is zero is left alone, as no offset there could move the
    // widget.
    glm::vec2 d = position - p.pivot;
    // The anchored position is measured in the parent's units, which the parent's scale stretches.
    if (p.parentScale.x != 0) anchoredPosition.x += d.x / p.parentScale.x;
    if (p.parentScale.y != 0) anchoredPosition.y += d.y / p.parentScale.y;
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    // Must be read before the parent changes, since the position depends on the chain of parents.
    glm::vec2 before = WorldPosition();
    transform().SetParent(parent, false);
    if (worldPositionStays) SetWorldPosition(before);
}

}  // namespace trayek
