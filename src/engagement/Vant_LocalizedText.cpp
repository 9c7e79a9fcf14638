/*
 * Looks up its label in Awake, then writes it on enabling and at each language event while
 * enabled. OnEnable reads the stored index itself, so events missed while disabled need no replay.
 */
#include "engagement/Vant_LocalizedText.h"

#include "engagement/Vant_LocalizationManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_LocalizedText, trayek::Component)
    .Field("localizedText", &Vant_LocalizedText::localizedText)
    .Operation("SetText", &Vant_LocalizedText::SetText);

void Vant_LocalizedText::Awake() {
    label = Ref<Text>(GetComponent<Text>());
    // The placeholder may be something other than a Text, in which case the cast yields null.
    if (InputField* field = GetComponent<InputField>())
        labelB = Ref<Text>(dynamic_cast<Text*>(field->placeholder.Get()));
}

void Vant_LocalizedText::OnEnable() {
    SetText(Vant_LocalizationManager::Localization());
    Vant_LocalizationManager::onLocalizationChanged.Add(this, &Vant_LocalizedText::SetText);
}

void Vant_LocalizedText::OnDisable() {
    Vant_LocalizationManager::onLocalizationChanged.Remove(this, &Vant_LocalizedText::SetText);
}

void Vant_LocalizedText::SetText(int index) {
    Text* target = label.Get();
    if (!target) target = labelB.Get();
    if (!target) return;
    if (localizedText.empty()) {
        // SetText runs at every enable and language change, so the flag keeps the error to one
        // entry per component.
        if (!missingLogged_)
            Log::Error("Vant_LocalizedText on \"{}\": localizedText holds no text", gameObject().name);
        missingLogged_ = true;
        return;
    }
    // Shares its flag with the empty case above. The text is still written, since Pick falls back
    // to the first entry.
    if ((index < 0 || size_t(index) >= localizedText.size()) && !missingLogged_) {
        missingLogged_ = true;
        Log::Error("Vant_LocalizedText on \"{}\": no text for language {}; showing the English one",
                   gameObject().name, index);
    }
    target->text = Vant_LocalizationManager::Pick(localizedText, index);
}
