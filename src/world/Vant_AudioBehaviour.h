#pragma once
// An audio source that follows the game's mute setting.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Vant_AudioBehaviour : public trayek::Component {
public:
    trayek::Ref<trayek::AudioSource> audio;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Mute(bool muted);
};
