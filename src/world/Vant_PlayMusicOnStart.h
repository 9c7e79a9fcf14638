#pragma once
// Starts a music item of the audio list when its object starts.
#include "platform/engine/Component.h"

#include <string>

class Vant_PlayMusicOnStart : public trayek::Component {
public:
    std::string audioID;

protected:
    void Start() override;
};
