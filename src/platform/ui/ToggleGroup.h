#pragma once
// A set of exclusive toggles: the toggles whose `group` names this component, shown or not. At
// most one is on; with allowSwitchOff false the one that is on stays on until another is chosen.
#include "platform/engine/Component.h"

#include <vector>

namespace trayek {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The member toggles that are on (normally one or none).
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every member off (allowed whatever allowSwitchOff says).
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the members other than `chosen` off; Toggle calls it when `chosen` turns on.
    void NotifyToggleOn(Toggle& chosen, bool sendCallback = true);

    // Every member: toggles naming this group, except template copies in the template store.
    std::vector<Toggle*> Members() const;
};

}  // namespace trayek
