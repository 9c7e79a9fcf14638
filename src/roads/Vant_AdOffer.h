#pragma once
// A queue zone where traffic jams form (in front of a railway crossing, before a toll plaza): when
// the bus crawls in it, it raises the hub's traffic-stuck event with its offer text in the
// player's language, and withdraws it when a body leaves. A waiting bus is asked once per stay: the
// speed checks go on every interval, but only the first slow one of a stay raises the offer, and a
// stay that begins within offerCooldown seconds of the last offer raises none, so traffic coming
// and going at a red light never turns into one rewarded ad after another.
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "stops/Vant_TriggerCheckSpeed.h"

#include <string>
#include <vector>

class Vant_AdOffer : public Vant_TriggerCheckSpeed {
public:
    static constexpr const char* kLanguageKey = "Localization";

    bool canOffer = true;
    bool showBanner = true;         // not used
    std::vector<std::string> text;  // the offer per language index; entry 0 is the reward kind
    float offerCooldown = 60;       // s of game time after an offer before a new stay offers again

    // Raises the traffic-stuck offer in the player's language, if the zone may offer.
    void OfferVideoAd();
    // Withdraws the offer (the hub's traffic end, with the same text).
    void HideVideoAd();
    void SpeedBelowThreshold() override;

    // The text shown in the current language (entry 0 when the language has none).
    std::string CurrentText() const;
    // The fixed reward kind the offer carries, whatever the language: its entry 0.
    std::string RewardKind() const;

    // The offer zone that raised an offer last, while it is live.
    static trayek::Static<trayek::Ref<Vant_AdOffer>> lastOffered;
    // The reward kind of the live offer zone showing `shown` (the one that fired last first);
    // empty when no live zone shows it.
    static std::string RewardKindOf(const std::string& shown);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

private:
    static trayek::Static<std::vector<trayek::Ref<Vant_AdOffer>>> live_;
    bool offeredThisStay_ = false;  // the bus's present stay has had its offer
    float lastOffer_ = -1;          // game time of the last offer raised by a slow check; < 0 none
};
