#pragma once
// Plays a sound item of the audio list at its object when it starts.
#include "platform/engine/Component.h"

#include <string>

class Vant_PlaySoundOnStart : public trayek::Component {
public:
    std::string audioID;

protected:
    void Start() override;
};
