#pragma once
// The lobby's gift button: the icon wobbles while the gift is available and the countdown panel
// shows while it waits; a redemption credits the money and flashes the amount.
#include "engagement/Vant_FreeGift.h"
#include "platform/anim/Animator.h"
#include "platform/ui/RectTransform.h"

class Vant_BusSimFreeGift : public Vant_FreeGift {
public:
    trayek::Ref<trayek::GameObject> timerGO;
    trayek::Ref<trayek::RectTransform> freeGiftIcon;
    trayek::Ref<trayek::Animator> anim;
    trayek::Ref<trayek::Text> value;

    static constexpr float kFlashTime = 0.667f;

    void ToggleFreeGift(bool b) override;
    void RedeemGift() override;
    void HideValue();
};
