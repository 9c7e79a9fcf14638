#pragma once
// A panel that takes the keyboard and the gamepad while it is shown (a dialog, the pause menu):
// the widgets inside it can be stepped through, Enter or Space presses the focused one (the
// default button until another is chosen) and Esc or the pad's back button presses the back
// button. The panel drawn on top is the one that listens. A modal panel also keeps the driving
// controls from the game while it is shown; a non-modal one (an offer beside the road) does not.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/InstanceList.h"
#include "platform/ui/Selectable.h"

#include <cstdint>

namespace trayek {

class FocusScope : public Component, public InstanceList<FocusScope> {
public:
    Ref<Selectable> defaultButton;  // pressed by Enter while nothing else is focused
    Ref<Selectable> backButton;     // pressed by Esc
    bool modal = true;

    // When the panel was last shown: of panels on different canvases, the latest shown listens.
    uint64_t shownOrder() const { return shownOrder_; }

protected:
    void OnEnable() override;

private:
    uint64_t shownOrder_ = 0;
};

}  // namespace trayek
