#pragma once
// Picks the pattern and colour of a bus's strobe lights: every strobe group's animator plays the
// chosen variation and the strobe material takes that variation's colour.
#include "platform/anim/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

class Vant_StroboController : public trayek::Component {
public:
    std::vector<trayek::Ref<trayek::Animator>> stroboAnim;  // one per strobe group
    std::shared_ptr<trayek::Material> strobeListMat;
    std::vector<trayek::Color> strobeListColor;  // one per variation

    // Nothing for a negative id; an id without a colour is refused with an error line.
    void SetVariation(int id);
};
