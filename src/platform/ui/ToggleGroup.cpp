/*
 * Holds a set of toggles to one choice without keeping a list of them. Members searches the toggle
 * instances on each call, so a toggle joins or leaves just by changing its group field. Both
 * methods that turn toggles off collect handles first, then change and report the toggles one at a
 * time.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Toggle.h"

namespace trayek {

REGISTER_COMPONENT(ToggleGroup, Component)
    .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
    .Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> out;
    const Scene templates = TemplateScene();
    const bool groupIsTemplate = gameObject().scene() == templates;
    for (size_t i = 0; i < Toggle::InstanceCount(); ++i) {
        Toggle& t = Toggle::Instance(i);
        if (t.group.Get() != this) continue;
        // Toggles in the template scene do not count for a group outside it, while a group that is
        // itself a template does see them.
        if (!groupIsTemplate && t.gameObject().scene() == templates) continue;
        out.push_back(&t);
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Members())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& chosen, bool sendCallback) {
    // Handles, not pointers: the actions run below may create or destroy toggles.
    std::vector<Ref<Toggle>> others;
    for (Toggle* t : Members())
        if (t != &chosen && t->isOn_) others.emplace_back(t);
    for (const Ref<Toggle>& r : others) {
        Toggle* t = r.Get();
        // An action run for an earlier toggle may have destroyed this one or turned it off, and it
        // must not report the same change twice.
        if (!t || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    std::vector<Ref<Toggle>> on;
    for (Toggle* t : Members())
        if (t->isOn_) on.emplace_back(t);
    for (const Ref<Toggle>& r : on) {
        Toggle* t = r.Get();
        if (!t || !t->isOn_) continue;
        // Written directly, as Toggle::Set would refuse to turn off the last toggle of an enabled
        // group without allowSwitchOff.
        t->isOn_ = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

}  // namespace trayek
