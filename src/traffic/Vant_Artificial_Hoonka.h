#pragma once
// An AI bus that answers the player's musical horn: while it listens (CanHoonka(true)), every
// horn the player plays starts a reply that plays one of the bus's own tunes one second later.
// With a hearing range above 0 it listens by itself while the player's bus is within that range.
// It stops listening when it becomes inactive, so a pooled or unloaded bus leaves no listener.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <string>
#include <vector>

class Vant_Artificial_Hoonka : public trayek::Component {
public:
    trayek::Ref<trayek::AudioSource> audio;  // none: the audio source on the same object
    std::vector<std::string> hoonka;         // the bus's horn tunes (audio items)
    float range = 0;                         // m; 0: only scene events call CanHoonka
    float replyDelay = 1;                    // s between the player's horn and the reply

    void CanHoonka(bool b);
    void Hoonka();
    bool listening() const { return listening_; }
    int replies() const { return replies_; }  // replies played since it became active

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    trayek::Routine Reply();
    bool listening_ = false;
    int replies_ = 0;
};
