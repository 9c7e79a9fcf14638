#pragma once
// Key-frame targets of the wiper animation: its two strokes are heard only from the cabin.
#include "platform/engine/Component.h"

class Vant_WiperSound : public trayek::Component {
public:
    void WiperUp();
    void WiperDown();
    // Whether the driving camera is in its cabin view, as last announced.
    static bool InCabin();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CabinView();
    void TopView();
};
