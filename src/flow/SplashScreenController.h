#pragma once
// Fades the splash picture and its text out at the start of the launch screen, revealing the
// loading bar beneath; it changes no scene.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SplashScreenController : public trayek::Component {
public:
    trayek::Ref<trayek::Image> splashImage;
    trayek::Ref<trayek::Text> TextColor;
    float fadeSpeed = 0.5f;  // alpha per second

protected:
    void Start() override;
    void Update() override;

private:
    bool fading_ = false;
};
