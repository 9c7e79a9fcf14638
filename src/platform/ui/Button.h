#pragma once
// A push button: a click runs its scene actions and listeners, while the button can be used.
#include "platform/engine/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace trayek {

class Button : public Selectable {
public:
    SceneEvent onClick;

    // Raises onClick, unless the button cannot be used now (hidden, disabled, not interactable or
    // held back by a canvas group).
    void Click() override;
};

}  // namespace trayek
