#pragma once
// An on/off switch. A change of state raises onValueChanged with the new state; setting the state
// it already has raises nothing. In a toggle group, turning one toggle on turns the group's
// others off (their events run first, then this one's), and unless the group allows it the last
// toggle on cannot be turned off. Turning a toggle on from code runs its bound actions as a click
// would, whether or not it is shown; only clicks need it to be usable.
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InstanceList.h"
#include "platform/ui/SceneValueEvent.h"
#include "platform/ui/Selectable.h"

namespace trayek {

class ToggleGroup;

class Toggle : public Selectable, public InstanceList<Toggle> {
public:
    Ref<ToggleGroup> group;
    // The check mark, shown only while the toggle is on.
    Ref<Graphic> graphic;
    SceneValueEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    // Flips the state, when the toggle can be used.
    void Click() override;

    struct Fields;

protected:
    void OnEnable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace trayek
