#pragma once
// A street lamp: its light and glow burn or stay dark from the weather's lamp flag, read once
// when the lamp starts.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Vant_StreetLamp : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> lamp;  // the light and glow of the lamp

protected:
    void Start() override;
};
