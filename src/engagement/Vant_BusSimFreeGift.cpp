/*
 * Adds to the base gift what the player sees and receives. The base class decides when the gift is
 * available and calls the virtual ToggleFreeGift, so the countdown and the redemption both switch
 * the visuals here.
 */
#include "engagement/Vant_BusSimFreeGift.h"

#include "core/Vant_MoneyManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

using namespace trayek;

REGISTER_COMPONENT(Vant_BusSimFreeGift, Vant_FreeGift)
    .Field("timerGO", &Vant_BusSimFreeGift::timerGO)
    .Field("freeGiftIcon", &Vant_BusSimFreeGift::freeGiftIcon)
    .Field("anim", &Vant_BusSimFreeGift::anim)
    .Field("value", &Vant_BusSimFreeGift::value)
    .Operation("HideValue", &Vant_BusSimFreeGift::HideValue);

void Vant_BusSimFreeGift::ToggleFreeGift(bool b) {
    Vant_FreeGift::ToggleFreeGift(b);
    if (Animator* a = anim.Get()) a->SetEnabled(b);
    if (GameObject* timer = timerGO.Get()) timer->SetActive(!b);
    // A stopped animator can leave the icon tilted in mid-wobble; the identity rotation sets it
    // straight.
    if (!b)
        if (RectTransform* icon = freeGiftIcon.Get())
            icon->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Vant_BusSimFreeGift::RedeemGift() {
    // Returns before any money is credited while the gift is still waiting.
    if (!Redeem()) return;
    if (Text* label = value.Get()) {
        label->text = fmt::format("+{}", giftAmount);
        label->gameObject().SetActive(true);
    }
    Vant_MoneyManager::GetMoney(giftAmount);
    GameTrace::Write("freeGift", {{"amount", giftAmount}});
    // Drops a hide still due from an earlier flash, which would cut this one short.
    CancelInvoke("HideValue");
    Invoke("HideValue", kFlashTime);
}

void Vant_BusSimFreeGift::HideValue() {
    if (Text* label = value.Get()) label->gameObject().SetActive(false);
}
