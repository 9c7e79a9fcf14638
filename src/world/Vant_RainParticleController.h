#pragma once
// The rain effect: its emission fades in when it is taken from the pool and fades out before it
// goes back.
#include "world/Vant_ParticleController.h"

class Vant_RainParticleController : public Vant_ParticleController {
public:
    float emissionRateLimit = 500;  // particles per second at full rain
    float emissionRate = 0;
    float targetRate = 0;
    bool isCalculate = false;  // a fade is running
    float speed = 0;           // 0.2 fading in, 0.6 fading out

    // Starts the fade-out; the effect returns to its pool once it has faded.
    void Disable() override;

protected:
    void OnEnable() override;
    void Update() override;
};
