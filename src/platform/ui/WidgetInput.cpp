#include "platform/ui/WidgetInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputState.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RaycastFilter.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace trayek {

namespace {

// Screen pixels a pointer may travel over a scrolling view before the press becomes a drag and
// no longer clicks.
constexpr float kDragThreshold = 10.0f;
constexpr int kClickPointer = -1;

struct Pointer {
    int id = 0;
    glm::vec2 start{0.0f};
    glm::vec2 last{0.0f};
    std::vector<Ref<EventTrigger>> triggers;
    Ref<Selectable> pressed;  // shown pressed while held
    Ref<Selectable> clickTarget;
    Ref<ScrollRect> scroll;
};

Static<std::vector<Pointer>> pointers;
Static<Ref<InputField>> focus;
Static<Ref<FocusScope>> keyScope;  // the panel the key focus below belongs to
Static<Ref<Selectable>> keyFocus;  // chosen with the focus keys; none: the panel's default

// The panel's usable widgets in the order they appear in it (depth first).
void CollectUsable(Transform& t, std::vector<Selectable*>& out) {
    if (!t.gameObject().activeInHierarchy()) return;
    for (const auto& c : t.gameObject().components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsUsable()) out.push_back(s);
    for (Transform* child : t.children()) CollectUsable(*child, out);
}

// Reading order on the screen: rows from the top, left to right in a row. The layout's own
// reference size is enough: the order does not depend on the screen.
void SortAsShown(std::vector<Selectable*>& widgets) {
    const glm::vec2 screen(1280.0f, 720.0f);
    std::vector<std::pair<glm::vec2, Selectable*>> placed;
    placed.reserve(widgets.size());
    for (Selectable* s : widgets)
        placed.emplace_back(CanvasLayout::ComputeScreenRect(s->gameObject(), screen).center(), s);
    // Widgets whose centres lie within a few pixels of each other vertically share a row.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (std::abs(a.first.y - b.first.y) > 8.0f) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    for (size_t i = 0; i < placed.size(); ++i) widgets[i] = placed[i].second;
}

// The focus belongs to the listening panel; a new panel starts from its default.
FocusScope* SyncScope() {
    FocusScope* scope = WidgetInput::KeyScope();
    if (keyScope.Get() != scope) {
        keyScope = Ref<FocusScope>(scope);
        keyFocus.Reset();
    }
    return scope;
}

template <typename T>
T* FirstEnabledUp(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* x = dynamic_cast<T*>(c.get()); x && c->enabled()) return x;
    return nullptr;
}

// The first object from the hit one upwards that handles a press.
GameObject* PressHandler(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (c->enabled() && (dynamic_cast<EventTrigger*>(c.get()) || dynamic_cast<Selectable*>(c.get())))
                return &t->gameObject();
    return nullptr;
}

Pointer* Find(int id) {
    for (Pointer& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

// Ends a press: release reports, and the click when it ends over the widget it began on.
bool Release(Pointer p, GameObject* hitAtRelease) {
    for (const Ref<EventTrigger>& r : p.triggers)
        if (EventTrigger* trigger = r.Get()) trigger->OnPointerUp();
    if (Selectable* s = p.pressed.Get()) s->OnPointerUp();
    Selectable* target = p.clickTarget.Get();
    if (!target || !hitAtRelease || FirstEnabledUp<Selectable>(hitAtRelease) != target) return false;
    if (!target->IsUsable()) return false;
    target->Click();
    return true;
}

bool Up(float x, float y, glm::vec2 screen, int id) {
    Pointer* found = Find(id);
    if (!found) return false;
    Pointer p = std::move(*found);
    pointers.erase(pointers.begin() + (found - pointers.data()));
    return Release(std::move(p), WidgetInput::Pick(x, y, screen.x, screen.y));
}

}  // namespace

GameObject* WidgetInput::Pick(float x, float y, float w, float h) {
    const glm::vec2 screen(w, h);
    static std::vector<DrawItem> items;
    CanvasLayout::BuildDrawList(screen, items);
    const glm::vec2 p(x, y);
    for (size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        if (!item.raycastable || !item.rect.Contains(p)) continue;
        if (item.clipped && !item.clip.Contains(p)) continue;
        bool accepted = true;
        for (const auto& c : item.object->components())
            if (auto* filter = dynamic_cast<RaycastFilter*>(c.get()); filter && c->enabled())
                accepted = accepted && filter->IsRaycastLocationValid(p, screen);
        if (accepted) return item.object;
    }
    return nullptr;
}

bool WidgetInput::Click(float x, float y, float w, float h) {
    PointerDown(x, y, w, h, kClickPointer);
    return Up(x, y, glm::vec2(w, h), kClickPointer);
}

void WidgetInput::PointerDown(float x, float y, float w, float h, int id) {
    if (Pointer* old = Find(id)) {
        Pointer p = std::move(*old);
        pointers.erase(pointers.begin() + (old - pointers.data()));
        Release(std::move(p), nullptr);
    }
    const glm::vec2 screen(w, h);
    GameObject* hit = Pick(x, y, w, h);
    Selectable* target = FirstEnabledUp<Selectable>(hit);
    if (InputField* f = focus.Get(); f && f != target) f->EndEdit();

    Pointer p;
    p.id = id;
    p.start = p.last = glm::vec2(x, y);
    p.clickTarget = target;
    if (target && target->IsUsable()) {
        target->OnPointerDown();
        p.pressed = target;
    }
    p.scroll = FirstEnabledUp<ScrollRect>(hit);
    if (GameObject* handler = PressHandler(hit))
        for (const auto& c : handler->components())
            if (auto* trigger = dynamic_cast<EventTrigger*>(c.get()); trigger && c->enabled())
                p.triggers.emplace_back(trigger);
    pointers.push_back(p);
    // The reports run last: their actions may hide or destroy what was pressed.
    for (const Ref<EventTrigger>& r : p.triggers)
        if (EventTrigger* trigger = r.Get()) trigger->OnPointerDown();
    if (auto* slider = dynamic_cast<Slider*>(p.pressed.Get()))
        slider->SetValueFromScreenPoint({x, y}, screen);
}

void WidgetInput::PointerMove(float x, float y, float w, float h, int id) {
    Pointer* p = Find(id);
    if (!p) return;
    const glm::vec2 screen(w, h), at(x, y);
    if (auto* slider = dynamic_cast<Slider*>(p->pressed.Get())) {
        p->last = at;
        slider->SetValueFromScreenPoint(at, screen);
        return;
    }
    ScrollRect* scroll = p->scroll.Get();
    if (!scroll || !scroll->gameObject().activeInHierarchy()) {
        p->last = at;
        return;
    }
    if (glm::length(at - p->start) > kDragThreshold && p->clickTarget.Get()) {
        // The press became a drag of the view: the widget under it no longer clicks.
        if (Selectable* s = p->pressed.Get()) s->OnPointerUp();
        p->pressed.Reset();
        p->clickTarget.Reset();
    }
    if (!p->clickTarget.Get()) {
        CanvasLayout::Placement place;
        CanvasLayout::Locate(scroll->gameObject(), screen, place);
        glm::vec2 d = (at - p->last) / place.scaleFactor;
        scroll->ScrollBy({d.x, -d.y});
    }
    p->last = at;
}

void WidgetInput::PointerUp(float x, float y, float w, float h, int id) { Up(x, y, glm::vec2(w, h), id); }

void WidgetInput::ReleaseAll() {
    std::vector<Pointer> all = std::move(pointers);
    pointers.clear();
    for (Pointer& p : all) Release(std::move(p), nullptr);
}

int WidgetInput::PointerCount() { return int(pointers.size()); }

void WidgetInput::Scroll(float x, float y, float w, float h, float wheel) {
    ScrollRect* scroll = FirstEnabledUp<ScrollRect>(Pick(x, y, w, h));
    if (!scroll) return;
    float step = wheel * scroll->scrollSensitivity;
    if (scroll->vertical)
        scroll->ScrollBy({0.0f, -step});
    else
        scroll->ScrollBy({step, 0.0f});
}

// Whether `a` is drawn over `b`: later in their common canvas's order (a child over its parent,
// a later sibling over an earlier one). Panels of different canvases go by when they were shown.
bool DrawnOver(const FocusScope& a, const FocusScope& b) {
    auto path = [](const Transform& t) {
        std::vector<int> p;
        for (const Transform* x = &t; x; x = x->parent()) p.push_back(x->GetSiblingIndex());
        std::reverse(p.begin(), p.end());
        return p;
    };
    const Transform* ra = &a.transform();
    while (ra->parent()) ra = ra->parent();
    const Transform* rb = &b.transform();
    while (rb->parent()) rb = rb->parent();
    if (ra != rb) return a.shownOrder() > b.shownOrder();
    std::vector<int> pa = path(a.transform()), pb = path(b.transform());
    return std::lexicographical_compare(pb.begin(), pb.end(), pa.begin(), pa.end());
}

FocusScope* WidgetInput::KeyScope() {
    FocusScope* top = nullptr;
    const Scene templates = TemplateScene();
    for (size_t i = 0; i < FocusScope::InstanceCount(); ++i) {
        FocusScope& s = FocusScope::Instance(i);
        if (!s.isActiveAndEnabled() || s.gameObject().scene() == templates) continue;
        if (!top || DrawnOver(s, *top)) top = &s;
    }
    return top;
}

Selectable* WidgetInput::FocusedWidget() {
    FocusScope* scope = SyncScope();
    if (!scope) return nullptr;
    if (Selectable* chosen = keyFocus.Get(); chosen && chosen->IsUsable()) return chosen;
    if (Selectable* d = scope->defaultButton.Get(); d && d->IsUsable()) return d;
    std::vector<Selectable*> usable;
    CollectUsable(scope->transform(), usable);
    SortAsShown(usable);
    return usable.empty() ? nullptr : usable.front();
}

void WidgetInput::MoveFocus(int step) {
    FocusScope* scope = SyncScope();
    if (!scope || step == 0) return;
    std::vector<Selectable*> usable;
    CollectUsable(scope->transform(), usable);
    SortAsShown(usable);
    if (usable.empty()) return;
    Selectable* current = FocusedWidget();
    auto it = std::find(usable.begin(), usable.end(), current);
    int n = int(usable.size());
    int at = it == usable.end() ? (step > 0 ? -1 : 0) : int(it - usable.begin());
    int next = ((at + step) % n + n) % n;
    keyFocus = Ref<Selectable>(usable[size_t(next)]);
}

bool WidgetInput::PressFocused() {
    Selectable* target = FocusedWidget();
    if (!target || !target->IsUsable()) return false;
    target->Click();
    return true;
}

bool WidgetInput::Back() {
    FocusScope* scope = SyncScope();
    Selectable* back = scope ? scope->backButton.Get() : nullptr;
    if (!back || !back->IsUsable()) return false;
    back->Click();
    return true;
}

bool WidgetInput::Navigate(const InputState& in, bool* backTaken) {
    if (backTaken) *backTaken = false;
    FocusScope* scope = SyncScope();
    if (focus.Get()) {  // a text field being edited keeps its keys
        if (backTaken) *backTaken = in.Pressed(InputControl::Back);
        return false;
    }
    if (!scope) return false;
    Ref<FocusScope> listening(scope);
    const bool modal = scope->modal;
    if (in.Pressed(InputControl::FocusNext)) MoveFocus(1);
    if (in.Pressed(InputControl::FocusPrevious)) MoveFocus(-1);
    if (in.Pressed(InputControl::Submit)) {
        PressFocused();
    } else if (in.Pressed(InputControl::Back)) {
        const bool pressed = Back();
        if (backTaken) *backTaken = pressed || modal;
    }
    // A press may have closed the panel; the frame's controls still belonged to it.
    FocusScope* still = listening.Get();
    return still ? still->modal : true;
}

InputField* WidgetInput::FocusedInputField() { return focus.Get(); }

void WidgetInput::SetFocus(InputField* field) {
    InputField* old = focus.Get();
    if (old == field) return;
    focus = field;
    if (old) old->EndEdit();
}

void WidgetInput::DropFocus(const InputField* field) {
    if (focus.Get() == field) focus.Reset();
}

void WidgetInput::TypeText(std::string_view utf8) {
    if (InputField* f = focus.Get(); f && f->IsUsable()) f->AppendText(utf8);
}

void WidgetInput::Backspace() {
    if (InputField* f = focus.Get(); f && f->IsUsable()) f->DeleteLastCharacter();
}

void WidgetInput::Submit() {
    if (InputField* f = focus.Get()) f->EndEdit();
}

}  // namespace trayek
