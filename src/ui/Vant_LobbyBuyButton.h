#pragma once
// A garage buy offer's price label: shows the price of its kind the first time it is shown.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "ui/Vant_eBuyType.h"

class Vant_LobbyBuyButton : public trayek::Component {
public:
    Vant_eBuyType type = Vant_eBuyType::SDD;
    trayek::Ref<trayek::Text> priceLabel;

    int Price() const { return price; }
    // The price the lobby charges for a kind.
    static int PriceOf(Vant_eBuyType type);

protected:
    void OnEnable() override;

private:
    int price = 0;  // 0 until first shown
};
