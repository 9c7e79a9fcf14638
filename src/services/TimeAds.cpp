#include "services/TimeAds.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdOrchestration.h"
#include "services/FirebaseManager.h"
#include "services/abc.h"

#include <cmath>

REGISTER_COMPONENT(TimeAds, trayek::Component).Operation("Ads", &TimeAds::Ads);

void TimeAds::Start() {
    stop = false;
    play = false;
    adstime = FirebaseManager::AdsTime;
    play = adstime != 0 && trayek::PlayerPrefs::GetInt(abc::AD_USER, 0) == 1;
}

void TimeAds::Update() {
    // The preference is read once a frame, as the game's timer has always done; the store keeps
    // it in memory.
    if (!play || trayek::PlayerPrefs::GetInt(abc::AD_USER, 0) != 1) return;
    _notime += trayek::Time::deltaTime();
    // Only whole seconds 0 to 59 can match: an interval of 60 or more, or a negative one, never
    // fires, and a frame that skips the matching second waits for the next minute.
    sec = int(std::fmod(_notime, 60.0f));
    if (!stop && adstime == sec) {
        stop = true;
        _notime = 0;
        Ads();
    }
}

void TimeAds::Ads() {
    if (trayek::PlayerPrefs::GetInt(abc::AD_USER, 0) != 1) return;
    stop = false;
    trayek::Log::Info("Show Ads");
    AdOrchestration::Current().ShowInterstitial();
}
