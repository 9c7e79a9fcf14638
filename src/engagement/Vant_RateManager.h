#pragma once
// Asks the player to rate the game after a number of occasions and remembers the answer
// ("Already", "Never" or "Later"); "later" asks again five occasions on.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"

#include <string>

class Vant_RateManager : public trayek::Component {
public:
    static constexpr const char* kRateKey = "Rate";
    static constexpr int rateLimit = 5;

    trayek::Ref<trayek::GameObject> ratePopup;
    int rateCounter = 0;
    trayek::Ref<trayek::Button> noButton;
    // The store's page address and the game's own identifier on it.
    std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
    std::string appIdentifier = "com.trayek.bus";

    static trayek::Static<trayek::Ref<Vant_RateManager>> Instance;

    static void Check();
    void CountingDown(int i);
    void Ask();
    void Agree();
    void Never();
    void Later();

protected:
    void Awake() override;

private:
    void Close(const char* answer);
};
