#pragma once
// The HUD's guidance: the next stop or terminal by name with its distance and an arrow toward it,
// and near a stop how many wait there, then how many of them have boarded ("3 of 5 aboard").
// Every label is plain Text, rewritten only when what it says changes.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class Vant_RouteGuide;

class Vant_GuideReadout : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> panel;    // shown while there is a next place
    trayek::Ref<trayek::Text> nextLabel;      // "Next stop: Slipi"
    trayek::Ref<trayek::Text> distanceLabel;  // "120 m"
    trayek::Ref<trayek::Text> arrowLabel;     // an arrow toward the place
    trayek::Ref<trayek::Text> boardingLabel;  // "4 waiting" / "3 of 5 aboard"
    // Each caption in English and Indonesian, picked by the stored language.
    std::vector<std::string> nextStopText = {"Next stop: {}", "Halte: {}"};
    std::vector<std::string> nextTerminalText = {"Terminal: {}", "Terminal: {}"};
    std::vector<std::string> waitingText = {"{} waiting", "{} menunggu"};
    std::vector<std::string> aboardText = {"{} of {} aboard", "{} dari {} sudah naik"};

    // The arrow for a bearing in degrees (positive to the right), one of eight directions.
    static const char* Arrow(float bearing);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Show(trayek::Text* label, const std::string& text);
    void LanguageChanged(int index) { language_ = index; }
    int language_ = 0;  // read when shown and on each change, not every frame
};
