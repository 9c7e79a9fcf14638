/*
 * Two walks share the same frame arithmetic. Locate climbs from one object to its topmost canvas
 * and composes frames back down to it, while BuildDrawList descends from the root canvases through
 * Visit and emits an item per enabled graphic. Both take a child's rectangle from the parent's
 * layout group when it has a slot there and from its own anchors otherwise, so a placement rule
 * changed in one walk must change in the other. Static scratch buffers are reused between calls,
 * so calls must not overlap.
 */
#include "platform/ui/CanvasLayout.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace trayek {

namespace {

// An object's rectangle in its own layout units (those of its parent) and the map from those
// units to canvas space: canvas = offset + scale * point.
struct Frame {
    UIRect layout;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 pivot{0.0f};  // in layout units
};

// Without a RectTransform the centre serves as pivot, so a scaled plain object shrinks or grows
// around its middle.
glm::vec2 PivotOf(const GameObject& g) {
    const RectTransform* rt = g.GetComponent<RectTransform>();
    return rt ? rt->pivot : glm::vec2(0.5f);
}

// The object's rectangle by its own anchors, grown to its content when it fits it.
UIRect OwnRect(const GameObject& g, const UIRect& parentRect) {
    const RectTransform* rt = g.GetComponent<RectTransform>();
    if (!rt) return parentRect;  // a plain object fills its parent
    UIRect r = rt->GetRect(parentRect);
    const ContentSizeFitter* fit = g.GetComponent<ContentSizeFitter>();
    const LayoutGroup* group = g.GetComponent<LayoutGroup>();
    if (fit && fit->enabled() && group && group->enabled()) {
        glm::vec2 size = r.size();
        // Measured against the rectangle the anchors gave, before either axis is replaced.
        glm::vec2 want = group->PreferredSize(r);
        if (fit->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) size.x = want.x;
        if (fit->verticalFit == ContentSizeFitter::FitMode::PreferredSize) size.y = want.y;
        // The pivot point stays put while the size changes: x = 0 and width 100 with pivot 0.5 put
        // it at 50, so a wanted width of 160 moves the left edge to -30.
        glm::vec2 pivotPos = r.min() + r.size() * rt->pivot;
        glm::vec2 min = pivotPos - size * rt->pivot;
        r = {min.x, min.y, size.x, size.y};
    }
    return r;
}

const LayoutGroup* ActiveGroup(const GameObject& g) {
    const LayoutGroup* lg = g.GetComponent<LayoutGroup>();
    return lg && lg->enabled() ? lg : nullptr;
}

// The child's rectangle inside its parent's: by the parent's layout group, or by its anchors.
UIRect ChildLayout(const GameObject& parent, const UIRect& parentRect, const GameObject& child) {
    if (const LayoutGroup* lg = ActiveGroup(parent); lg && LayoutGroup::IsLaidOut(child)) {
        static std::vector<UIRect> rects;
        lg->Arrange(parentRect, rects);
        // Children that are not laid out take no slot in the list, so the index counts only
        // laid-out siblings before this one. With A, B and C where B is not laid out, C reads slot
        // 1.
        size_t index = 0;
        for (Transform* t : parent.transform().children()) {
            if (&t->gameObject() == &child) break;
            if (LayoutGroup::IsLaidOut(t->gameObject())) ++index;
        }
        if (index < rects.size()) return rects[index];
    }
    return OwnRect(child, parentRect);
}

// Scales about the child's pivot, which the offset keeps where the parent's map puts it. With a
// parent at offset 0 and scale 1, pivot 100 and k = 0.5, the offset is 50: point 100 stays at 100
// and point 80 lands on 90.
Frame ChildFrame(const Frame& parent, const UIRect& layout, const GameObject& child) {
    glm::vec3 s3 = child.transform().localScale();
    glm::vec2 k(s3.x, s3.y);
    Frame f;
    f.layout = layout;
    f.pivot = layout.min() + layout.size() * PivotOf(child);
    f.scale = parent.scale * k;
    f.offset = parent.offset + parent.scale * f.pivot * (glm::vec2(1.0f) - k);
    return f;
}

UIRect CanvasRectOf(const Frame& f) {
    return UIRect::MinMax(f.offset + f.scale * f.layout.min(), f.offset + f.scale * f.layout.max());
}

// ---- Drawing walk ----------------------------------------------------------------------------

struct Tint {
    const Graphic* target;
    Color color;
};

// State of one BuildDrawList pass; scaleFactor changes with each root canvas.
struct Walk {
    glm::vec2 screen;
    float scaleFactor = 1;
    std::vector<DrawItem>* out = nullptr;
    std::vector<Tint> tints;
    // A parent still reads its list while its children are visited, so a nested group has to fill
    // a different one.
    std::vector<std::vector<UIRect>> arranged;  // one list per depth
};

// Handed down by value: what an object changes reaches its subtree but not its siblings.
struct Inherited {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    UIRect clip;
};

void Visit(Walk& w, const GameObject& g, const Frame& f, Inherited in, size_t depth) {
    const size_t tintBase = w.tints.size();
    const Mask* mask = nullptr;
    // This pass finishes before anything is drawn, so a group, selectable or mask also affects
    // graphics listed before it on the same object.
    for (const auto& c : g.components()) {
        if (!c->enabled()) continue;
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
            // A NaN opacity fails the comparison and becomes 0.
            float a = group->alpha > 0 ? std::min(group->alpha, 1.0f) : 0.0f;
            if (group->ignoreParentGroups) {
                in.alpha = a;
                in.blocks = group->blocksRaycasts;
            } else {
                in.alpha *= a;
                in.blocks = in.blocks && group->blocksRaycasts;
            }
        } else if (auto* sel = dynamic_cast<const Selectable*>(c.get())) {
            // The tint reaches its target only on this object or below it, because the entry is
            // removed when this visit ends.
            if (const Graphic* target = sel->TintTarget()) w.tints.push_back({target, sel->CurrentTint()});
        } else if (auto* m = dynamic_cast<const Mask*>(c.get())) {
            mask = m;
        }
    }
    // A disabled canvas below the root hides its part of the tree.
    if (const Canvas* nested = g.GetComponent<Canvas>(); nested && !nested->enabled()) {
        // Tints were already pushed above, so this early exit has to drop them as the normal one
        // does.
        w.tints.resize(tintBase);
        return;
    }

    const UIRect screenRect = CanvasLayout::CanvasToScreen(CanvasRectOf(f), w.scaleFactor, w.screen);
    for (const auto& c : g.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->enabled()) continue;
        Color tint = Color::white;
        // Searched from the end so that the nearest selectable wins when several tint the same
        // graphic.
        for (size_t i = w.tints.size(); i-- > 0;)
            if (w.tints[i].target == graphic) {
                tint = w.tints[i].color;
                break;
            }
        DrawItem item;
        item.object = &graphic->gameObject();
        item.graphic = graphic;
        item.rect = screenRect;
        item.clip = in.clip;
        item.clipped = in.clipped;
        item.color = graphic->color * tint;
        // A product of 0 still leaves the item in the list with its raycastable flag unchanged.
        item.color.a *= in.alpha * graphic->rendererAlpha();
        item.flipX = f.scale.x < 0;
        item.flipY = f.scale.y < 0;
        item.visible = !(mask && !mask->showMaskGraphic);
        item.raycastable = graphic->raycastTarget && in.blocks;
        item.scaleFactor = w.scaleFactor;
        w.out->push_back(item);
    }
    // Applied after this object's own items are listed, so a mask clips its descendants and not
    // its own graphic. Nested masks intersect: 0..100 and 50..150 leave 50..100.
    if (mask) {
        in.clip = in.clipped ? in.clip.Intersect(screenRect) : screenRect;
        in.clipped = true;
    }

    const LayoutGroup* lg = ActiveGroup(g);
    if (lg) {
        if (w.arranged.size() <= depth) w.arranged.resize(depth + 1);
        lg->Arrange(f.layout, w.arranged[depth]);
    }
    size_t laidOut = 0;
    for (Transform* t : g.transform().children()) {
        const GameObject& child = t->gameObject();
        // An inactive child ends its branch here without using up a slot, so Arrange must give it
        // none either.
        if (!child.activeSelf()) continue;
        UIRect layout;
        if (lg && LayoutGroup::IsLaidOut(child) && laidOut < w.arranged[depth].size())
            layout = w.arranged[depth][laidOut++];  // copied: deeper levels may grow `arranged`
        else
            layout = OwnRect(child, f.layout);
        Visit(w, child, ChildFrame(f, layout, child), in, depth + 1);
    }
    w.tints.resize(tintBase);
}

}  // namespace

glm::vec2 CanvasLayout::ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

bool CanvasLayout::Locate(const GameObject& object, glm::vec2 screen, Placement& out) {
    static std::vector<const GameObject*> chain;
    chain.clear();
    // The object comes first and the scene root last, so the last canvas found in the chain is the
    // topmost one.
    for (Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    int root = -1;
    const Canvas* canvas = nullptr;
    for (size_t i = 0; i < chain.size(); ++i)
        if (const Canvas* c = chain[i]->GetComponent<Canvas>()) root = int(i), canvas = c;
    float sf = 1;
    if (canvas)
        sf = canvas->ScaleFactorFor(screen);
    else
        root = int(chain.size()) - 1;
    // The root frame is the whole screen in reference pixels, whatever the root's own anchors and
    // scale say: 1920 pixels at factor 1.5 make a width of 1280. Without a canvas the topmost
    // object takes this role at factor 1.
    Frame f;
    f.layout = UIRect(0, 0, screen.x / sf, screen.y / sf);
    f.pivot = f.layout.min() + f.layout.size() * PivotOf(*chain[size_t(root)]);
    glm::vec2 parentScale(1.0f);
    // Walks from the root's child down to the object, since each frame needs its parent's finished
    // one. When the object is the root itself the loop is skipped and both scales stay 1.
    for (int i = root - 1; i >= 0; --i) {
        parentScale = f.scale;
        f = ChildFrame(f, ChildLayout(*chain[size_t(i) + 1], f.layout, *chain[size_t(i)]), *chain[size_t(i)]);
    }
    out.rect = CanvasRectOf(f);
    out.layout = f.layout;
    out.pivot = f.offset + f.scale * f.pivot;
    out.scale = f.scale;
    out.parentScale = parentScale;
    out.scaleFactor = sf;
    out.canvas = canvas;
    return canvas != nullptr;
}

UIRect CanvasLayout::ComputeCanvasRect(const GameObject& object, glm::vec2 screen) {
    Placement p;
    // The result can be ignored because the placement is filled with or without a canvas.
    Locate(object, screen, p);
    return p.rect;
}

UIRect CanvasLayout::ComputeScreenRect(const GameObject& object, glm::vec2 screen) {
    Placement p;
    Locate(object, screen, p);
    return CanvasToScreen(p.rect, p.scaleFactor, screen);
}

UIRect CanvasLayout::ComputeScreenRect(const RectTransform& rect, float w, float h) {
    return ComputeScreenRect(rect.gameObject(), glm::vec2(w, h));
}

// The upper edge in y-up space becomes the screen y. For y = 10, height 20, factor 2 and a screen
// 100 high, yMax 30 gives 100 - 60 = 40, and the rectangle spans 40 to 80.
UIRect CanvasLayout::CanvasToScreen(const UIRect& r, float sf, glm::vec2 screen) {
    return {r.x * sf, screen.y - r.yMax() * sf, r.width * sf, r.height * sf};
}

glm::vec2 CanvasLayout::CanvasToScreen(glm::vec2 p, float sf, glm::vec2 screen) {
    return {p.x * sf, screen.y - p.y * sf};
}

// Inverse of the point conversion above; the factor must not be 0.
glm::vec2 CanvasLayout::ScreenToCanvas(glm::vec2 p, float sf, glm::vec2 screen) {
    return {p.x / sf, (screen.y - p.y) / sf};
}

bool CanvasLayout::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                      glm::vec2 screen, glm::vec2& local) {
    Placement p;
    Locate(rect.gameObject(), screen, p);
    // `local` is left untouched on this path.
    if (p.scale.x == 0 || p.scale.y == 0) return false;
    glm::vec2 c = ScreenToCanvas(screenPoint, p.scaleFactor, screen);
    local = (c - p.pivot) / p.scale;
    return true;
}

void CanvasLayout::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (size_t i = 0; i < Canvas::InstanceCount(); ++i) {
        Canvas& c = Canvas::Instance(i);
        if (c.enabled() && c.gameObject().activeInHierarchy() && c.isRootCanvas()) out.push_back(&c);
    }
    // Creation order settles equal sorting orders, so stacking does not depend on the order of the
    // instance list.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->CreationOrder() < b->CreationOrder();
    });
}

void CanvasLayout::BuildDrawList(glm::vec2 screen, std::vector<DrawItem>& out) {
    out.clear();
    // Static so that the vectors keep their capacity from one call to the next.
    static Walk w;
    static std::vector<Canvas*> canvases;
    w.screen = screen;
    w.out = &out;
    w.tints.clear();
    RootCanvases(canvases);
    for (Canvas* c : canvases) {
        w.scaleFactor = c->ScaleFactorFor(screen);
        Frame f;
        f.layout = UIRect(0, 0, screen.x / w.scaleFactor, screen.y / w.scaleFactor);
        f.pivot = f.layout.min() + f.layout.size() * PivotOf(c->gameObject());
        Visit(w, c->gameObject(), f, Inherited{}, 0);
    }
    // The caller's vector may be gone by the next call, so its address is not kept.
    w.out = nullptr;
}

}  // namespace trayek
