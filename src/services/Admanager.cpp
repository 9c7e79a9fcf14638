#include "services/Admanager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"

namespace {
int interstitials = 0;
bool bannerShown = false;
}  // namespace

TRAYEK_STATIC_RESET(Admanager) {
    interstitials = 0;
    bannerShown = false;
}

void Admanager::ShowInterstitial() {
    ++interstitials;
    trayek::Log::Info("Interstitial requested: no ad network, nothing shown");
    trayek::GameTrace::Write("ad", {{"kind", "interstitial"}});
}

void Admanager::ShowBigBanner() {
    bannerShown = true;
    trayek::GameTrace::Write("ad", {{"kind", "banner"}, {"shown", true}});
}

void Admanager::HideBigBanner() {
    bannerShown = false;
    trayek::GameTrace::Write("ad", {{"kind", "banner"}, {"shown", false}});
}

int Admanager::InterstitialRequests() { return interstitials; }
bool Admanager::BigBannerShown() { return bannerShown; }
