#pragma once
// A rewarded-offer button that acts by the text of its own label.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class reward_call : public trayek::Component {
public:
    trayek::Ref<trayek::Text> Child_text;

    void call_reward();
};
