#pragma once
// The HUD's guidance: the next stop or terminal by name with its distance and an arrow toward it,
// and near a stop how many wait there, then how many of them have boarded ("3 of 5 aboard").
// Every label is plain Text, rewritten only when what it says changes.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <string>

class Vant_RouteGuide;

class Vant_GuideReadout : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> panel;    // shown while there is a next place
    trayek::Ref<trayek::Text> nextLabel;      // "Next stop: Slipi"
    trayek::Ref<trayek::Text> distanceLabel;  // "120 m"
    trayek::Ref<trayek::Text> arrowLabel;     // an arrow toward the place
    trayek::Ref<trayek::Text> boardingLabel;  // "4 waiting" / "3 of 5 aboard"
    std::string nextStopText = "Next stop: {}";
    std::string nextTerminalText = "Terminal: {}";
    std::string waitingText = "{} waiting";
    std::string aboardText = "{} of {} aboard";

    // The arrow for a bearing in degrees (positive to the right), one of eight directions.
    static const char* Arrow(float bearing);

protected:
    void LateUpdate() override;

private:
    void Show(trayek::Text* label, const std::string& text);
};
