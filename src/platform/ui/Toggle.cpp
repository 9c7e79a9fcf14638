/*
 * Passes every change of state, from clicks and from code, through Set. The group may refuse
 * first; then the state and check mark change, the group turns its other toggles off, and this
 * toggle's own event comes last.
 */
#include "platform/ui/Toggle.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/ToggleGroup.h"

namespace trayek {

struct Toggle::Fields {
    static constexpr bool Toggle::*isOn = &Toggle::isOn_;
};

REGISTER_COMPONENT(Toggle, Selectable)
    .Field("isOn", Toggle::Fields::isOn)
    .Field("group", &Toggle::group)
    .Field("graphic", &Toggle::graphic)
    .Field("onValueChanged", &Toggle::onValueChanged)
    .Operation("SetIsOn", &Toggle::SetIsOn)
    .Operation("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
    .Operation("Click", &Toggle::Click);

void Toggle::Click() {
    if (!IsUsable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = group.Get();
    // A disabled group has no say: its toggles switch as if they had none.
    if (g && !g->enabled()) g = nullptr;
    if (g && !value && !g->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : g->Members()) otherOn = otherOn || (t != this && t->isOn_);
        if (!otherOn) return;  // the group keeps one choice
    }
    // Stored before any action runs, so actions of the other toggles already see this one in its
    // new state.
    isOn_ = value;
    ShowGraphic();
    Ref<Toggle> self(this);
    if (value && g) g->NotifyToggleOn(*this, notify);
    // An action of another toggle may have destroyed this one.
    if (notify && self.Get()) onValueChanged.Invoke(value);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

}  // namespace trayek
