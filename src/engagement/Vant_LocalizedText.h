#pragma once
// Keeps the text label on its own object in the chosen language: it shows the text of the stored
// language when it becomes active and follows every change while it is active, so a label that
// was hidden during a change catches up when it is shown again.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class Vant_LocalizedText : public trayek::Component {
public:
    std::vector<std::string> localizedText;  // the label's text per language index

    // Writes the text of language `index` (English where that language has none) into the first
    // label that exists: the object's text, else its input field's placeholder.
    void SetText(int index);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    trayek::Ref<trayek::Text> label;
    trayek::Ref<trayek::Text> labelB;
    bool missingLogged_ = false;
};
