#include "roads/Vant_AdOffer.h"

#include "core/Vant_GameManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_AdOffer, Vant_TriggerCheckSpeed)
    .Field("canOffer", &Vant_AdOffer::canOffer)
    .Field("showBanner", &Vant_AdOffer::showBanner)
    .Field("text", &Vant_AdOffer::text)
    .Field("offerCooldown", &Vant_AdOffer::offerCooldown)
    .Operation("OfferVideoAd", &Vant_AdOffer::OfferVideoAd)
    .Operation("HideVideoAd", &Vant_AdOffer::HideVideoAd);

trayek::Static<trayek::Ref<Vant_AdOffer>> Vant_AdOffer::lastOffered;
trayek::Static<std::vector<trayek::Ref<Vant_AdOffer>>> Vant_AdOffer::live_;

namespace {
// A renewal with no positive interval waits for the next frame, never the same one.
constexpr float kRenewNextFrame = 1e-4f;
}  // namespace

void Vant_AdOffer::OnEnable() { live_.push_back(trayek::Ref<Vant_AdOffer>(this)); }

void Vant_AdOffer::OnDisable() {
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [this](const trayek::Ref<Vant_AdOffer>& r) { return !r || r.Get() == this; }),
                live_.end());
}

std::string Vant_AdOffer::CurrentText() const {
    if (text.empty()) return {};
    int index = trayek::PlayerPrefs::GetInt(kLanguageKey, 0);
    // A stored language this zone has no text for shows the first one.
    if (index < 0 || size_t(index) >= text.size()) index = 0;
    return text[size_t(index)];
}

std::string Vant_AdOffer::RewardKind() const { return text.empty() ? std::string() : text[0]; }

std::string Vant_AdOffer::RewardKindOf(const std::string& shown) {
    if (Vant_AdOffer* last = lastOffered.Get())
        if (last->CurrentText() == shown) return last->RewardKind();
    for (const trayek::Ref<Vant_AdOffer>& r : live_)
        if (Vant_AdOffer* o = r.Get(); o && o->CurrentText() == shown) return o->RewardKind();
    return {};
}

void Vant_AdOffer::OfferVideoAd() {
    if (!canOffer) return;
    if (text.empty()) {
        trayek::Log::Error("Vant_AdOffer on \"{}\": text is empty; there is no offer to show",
                           gameObject().name);
        return;
    }
    lastOffered = trayek::Ref<Vant_AdOffer>(this);
    Vant_GameManager::StartTrafficStuck(CurrentText());
}

void Vant_AdOffer::HideVideoAd() { Vant_GameManager::EndTrafficStuck(CurrentText()); }

void Vant_AdOffer::OnTriggerEnter(trayek::Collider& other) {
    // The base starts the speed checks for the bus, cancelling any check still pending from an
    // earlier visit, so re-entering never runs a second self-renewing chain.
    // The bus coming in starts a stay, before the base runs its first check.
    if (IsPlayer(other)) offeredThisStay_ = false;
    Vant_TriggerCheckSpeed::OnTriggerEnter(other);
    canOffer = true;
}

void Vant_AdOffer::OnTriggerExit(trayek::Collider& other) {
    Vant_TriggerCheckSpeed::OnTriggerExit(other);
    canOffer = false;
    HideVideoAd();
}

void Vant_AdOffer::SpeedBelowThreshold() {
    // Once per stay, and not again soon after the last offer: the base reaction hides the HUD's
    // offer and raises OnBusStop (the offer), so running it on every check would close the offer
    // and ask for a new rewarded ad each interval.
    const float now = trayek::Time::time();
    const bool cooling = lastOffer_ >= 0 && now - lastOffer_ < offerCooldown;
    if (!offeredThisStay_ && !cooling && canOffer) {
        offeredThisStay_ = true;
        lastOffer_ = now;
        Vant_TriggerCheckSpeed::SpeedBelowThreshold();
    }
    // Checks go on once per interval, inside or not, until one finds the bus too fast outside the
    // zone. One chain: a pending check is replaced, not doubled.
    CancelInvoke("CheckBusSpeed");
    Invoke("CheckBusSpeed", checkIteration > 0 ? checkIteration : kRenewNextFrame);
}
