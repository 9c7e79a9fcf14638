#pragma once
// Plays a sound when its button is clicked: the click action is added while the component is
// active and removed again when it is not, so a click plays the sound once however often the
// button was shown and hidden.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"

#include <string>

class Vant_UIButton : public trayek::Component {
public:
    trayek::Ref<trayek::Button> btn;  // on the same object
    std::string sfxID;                // the audio item to play

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
};
