#pragma once
// Timed interstitials for campaign installs: one every `adstime` seconds of game time, the
// interval coming from the remote configuration.
#include "platform/engine/Component.h"

#include <cstdint>

class TimeAds : public trayek::Component {
public:
    int64_t adstime = 0;
    float _notime = 0;
    int sec = 0;
    bool stop = false;
    bool play = false;

    void Ads();

protected:
    void Start() override;
    void Update() override;
};
