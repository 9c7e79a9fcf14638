/*
 * Turns the kind of a garage purchase into the lobby's price constant for it and writes that
 * price, formatted, into the offer's label.
 */
#include "ui/Vant_LobbyBuyButton.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/ui/NumberFormat.h"
#include "ui/Vant_LobbyManager.h"

REGISTER_ENUM(Vant_eBuyType, {{"SDD", Vant_eBuyType::SDD},
                              {"SHD", Vant_eBuyType::SHD},
                              {"LIVERY", Vant_eBuyType::LIVERY},
                              {"BUMPER", Vant_eBuyType::BUMPER},
                              {"VELG", Vant_eBuyType::VELG},
                              {"KLAKSON", Vant_eBuyType::KLAKSON},
                              {"STROBO", Vant_eBuyType::STROBO}});

REGISTER_COMPONENT(Vant_LobbyBuyButton, trayek::Component)
    .Field("type", &Vant_LobbyBuyButton::type)
    .Field("priceLabel", &Vant_LobbyBuyButton::priceLabel);

int Vant_LobbyBuyButton::PriceOf(Vant_eBuyType type) {
    using L = Vant_LobbyManager;
    switch (type) {
        case Vant_eBuyType::SDD:
            return L::sddPrice;
        case Vant_eBuyType::SHD:
            return L::upgradeSHD;
        case Vant_eBuyType::LIVERY:
            return L::liveryPrice;
        case Vant_eBuyType::BUMPER:
            return L::bumperPrice;
        case Vant_eBuyType::VELG:
            return L::velgPrice;
        case Vant_eBuyType::KLAKSON:
            return L::klaksonPrice;
        case Vant_eBuyType::STROBO:
            return L::stroboPrice;
    }
    // Reached only for a value that none of the cases names; such an offer is priced at 0.
    return 0;
}

void Vant_LobbyBuyButton::OnEnable() {
    // A non-zero price means an earlier enable already looked it up, so showing the offer again
    // leaves the label alone.
    if (price != 0) return;
    price = PriceOf(type);
    if (trayek::Text* label = priceLabel.Get()) label->text = trayek::NumberFormat::Format(price, "N0");
}
