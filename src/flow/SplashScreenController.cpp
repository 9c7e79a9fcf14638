/*
 * Start arms a flag and Update lowers the alpha each frame until the picture's own alpha ends the
 * fade.
 */
#include "flow/SplashScreenController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using namespace trayek;

REGISTER_COMPONENT(SplashScreenController, trayek::Component)
    .Field("splashImage", &SplashScreenController::splashImage)
    .Field("TextColor", &SplashScreenController::TextColor)
    .Field("fadeSpeed", &SplashScreenController::fadeSpeed);

void SplashScreenController::Start() { fading_ = true; }

void SplashScreenController::Update() {
    if (!fading_) return;
    Image* image = splashImage.Get();
    if (!image) {
        fading_ = false;
        return;
    }
    if (image->color.a > 0) {
        // Scaled by frame time: at 0.5 per second, an alpha of 1 runs out in about two seconds.
        const float step = fadeSpeed * Time::deltaTime();
        image->color.a -= step;
        if (Text* text = TextColor.Get()) text->color.a -= step;
    }
    // Checked after the subtraction, so a picture that starts out transparent still finishes
    // properly, on the first update.
    if (image->color.a <= 0) {
        fading_ = false;
        // The faded picture no longer catches clicks meant for the screen beneath.
        image->raycastTarget = false;
        Log::Info("Splash screen closed");
    }
}
