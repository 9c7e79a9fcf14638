#pragma once
// One random tip on the loading screen, in the chosen language; a language change rewrites the
// same tip in the other language.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class Vant_TipsManager : public trayek::Component {
public:
    std::vector<std::string> tipsEng, tipsIndo;
    trayek::Ref<trayek::GameObject> tipsGO;
    trayek::Ref<trayek::Text> tipsLabel;
    int currentId = -1;

    void RandomTips();
    void ShowTips(int id);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool warned_ = false;
};
