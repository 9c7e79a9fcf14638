#pragma once
// Key-frame targets of the turn-signal animation: its two ticks.
#include "platform/engine/Component.h"

class Vant_SeinSound : public trayek::Component {
public:
    void Winker1();
    void Winker2();
};
