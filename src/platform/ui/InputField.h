#pragma once
// A one-line text entry. Text is kept within the character limit (0: none; counted in characters,
// not bytes) and to what the content type accepts; characters that do not fit are dropped, the
// rest kept. A change raises onValueChanged with the new text; ending the edit raises onEndEdit
// with the text (changed or not). A click gives it the keyboard (see WidgetInput).
#include "platform/engine/Object.h"
#include "platform/ui/SceneValueEvent.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>

namespace trayek {

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    // The label that shows the text, and the hint shown while the text is empty.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    SceneValueEvent<const std::string&> onValueChanged;
    SceneValueEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text, keeping what fits the limit and the content type.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // Adds typed text at the end, as far as it fits.
    void AppendText(std::string_view typed);
    // Removes the last character.
    void DeleteLastCharacter();
    // Ends editing: raises onEndEdit and gives up the keyboard.
    void EndEdit();

    bool isFocused() const;
    // Takes the keyboard, when usable.
    void Click() override;

    // Characters in the text (UTF-8 code points).
    int characterCount() const;

    struct Fields;

protected:
    void OnEnable() override { ShowText(); }
    void OnDisable() override;

private:
    void Apply(std::string next, bool notify);
    std::string Filter(std::string base, std::string_view added) const;
    void ShowText();
    std::string text_;
};

}  // namespace trayek
