/*
 * Holds a line of text that changes through one path: SetText, AppendText and DeleteLastCharacter
 * build a candidate string, and Apply stores it, refreshes the label and placeholder and notifies
 * listeners. Setting and typing pass through Filter first, which enforces the content type and the
 * limit in code points. Which field has the focus is kept by WidgetInput, not here.
 */
#include "platform/ui/InputField.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/ui/WidgetInput.h"

namespace trayek {

// Gives the registration access to the private text, so writes through that field skip Filter and
// Apply.
struct InputField::Fields {
    static constexpr std::string InputField::*text = &InputField::text_;
};

REGISTER_ENUM(InputField::ContentType, {{"Standard", InputField::ContentType::Standard},
                                        {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                        {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                        {"Alphanumeric", InputField::ContentType::Alphanumeric}});

REGISTER_COMPONENT(InputField, Selectable)
    .Field("contentType", &InputField::contentType)
    .Field("characterLimit", &InputField::characterLimit)
    .Field("textComponent", &InputField::textComponent)
    .Field("placeholder", &InputField::placeholder)
    .Field("text", InputField::Fields::text)
    .Field("onValueChanged", &InputField::onValueChanged)
    .Field("onEndEdit", &InputField::onEndEdit)
    .Operation("SetText", &InputField::SetText)
    .Operation("EndEdit", &InputField::EndEdit);

namespace {

// The next UTF-8 character of s at i: its code point and byte length; false for a malformed one
// (overlong, surrogate, out of range or cut short), which is then skipped one byte at a time.
bool NextCodePoint(std::string_view s, size_t i, char32_t& cp, size_t& len) {
    // The caller must make sure that i lies inside s.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return cp = b, len = 1, true;
    // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so the range starts at 0xc2.
    if (b >= 0xc2 && b <= 0xdf)
        len = 2, cp = b & 0x1f;
    else if (b >= 0xe0 && b <= 0xef)
        len = 3, cp = b & 0x0f;
    else if (b >= 0xf0 && b <= 0xf4)
        len = 4, cp = b & 0x07;
    else
        return len = 1, false;
    if (i + len > s.size()) return len = 1, false;
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) return len = 1, false;
        cp = (cp << 6) | (c & 0x3f);
    }
    // The byte patterns alone let some bad values through: e0 80 80 decodes to 0, which is below
    // the 0x800 a three-byte form must reach.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return len = 1, false;
    return true;
}

// A malformed byte counts as one character, because the decoder sets its length to 1 and the loop
// moves on.
int CountCodePoints(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        char32_t cp;
        size_t len;
        NextCodePoint(s, i, cp, len);
        i += len;
    }
    return n;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// Appends what is acceptable to `base`, which is taken as it stands and only counted against the
// limit.
std::string InputField::Filter(std::string base, std::string_view added) const {
    int count = CountCodePoints(base);
    for (size_t i = 0; i < added.size();) {
        char32_t cp;
        size_t len;
        bool valid = NextCodePoint(added, i, cp, len);
        std::string_view bytes = added.substr(i, len);
        i += len;
        if (!valid || cp < 0x20 || cp == 0x7f) continue;  // malformed bytes, line breaks, controls
        // A limit of 0 or less means no limit. Once it is reached nothing later can fit, so the
        // loop ends instead of skipping.
        if (characterLimit > 0 && count >= characterLimit) break;
        bool ok = true;
        switch (contentType) {
            case ContentType::Standard:
                break;
            case ContentType::Alphanumeric:
                ok = IsDigit(cp) || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
                break;
            case ContentType::IntegerNumber:
                // `base` grows as characters are accepted, so a minus sign passes only in first
                // place: "-5-" becomes "-5".
                ok = IsDigit(cp) || (cp == '-' && base.empty());
                break;
            case ContentType::DecimalNumber:
                ok = IsDigit(cp) || (cp == '-' && base.empty()) ||
                     (cp == '.' && base.find('.') == std::string::npos);
                break;
        }
        if (!ok) continue;
        base.append(bytes);
        ++count;
    }
    return base;
}

void InputField::Apply(std::string next, bool notify) {
    // Unchanged text raises no event, so a listener that sets the same value again does not start
    // a loop.
    if (next == text_) return;
    text_ = std::move(next);
    // The widgets are refreshed before the event, so listeners find the field and its label in
    // agreement.
    ShowText();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) { Apply(Filter({}, value), true); }

void InputField::SetTextWithoutNotify(const std::string& value) { Apply(Filter({}, value), false); }

void InputField::AppendText(std::string_view typed) { Apply(Filter(text_, typed), true); }

void InputField::DeleteLastCharacter() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a two-byte letter is removed whole.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xc0) == 0x80) --i;
    Apply(text_.substr(0, i), true);
}

void InputField::EndEdit() {
    // Focus is given up before listeners run, so one that moves the focus elsewhere has the last
    // word.
    WidgetInput::DropFocus(this);
    // A copy: a listener may change the text while the event runs.
    const std::string value = text_;
    onEndEdit.Invoke(value);
}

bool InputField::isFocused() const { return WidgetInput::FocusedInputField() == this; }

void InputField::Click() {
    if (!IsUsable()) return;
    WidgetInput::SetFocus(this);
}

int InputField::characterCount() const { return CountCodePoints(text_); }

void InputField::OnDisable() {
    // A panel closed while typing keeps what was typed, as ending the edit does.
    if (isFocused()) EndEdit();
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) t->text = text_;
    // The placeholder is hidden by opacity and stays enabled, leaving its own colour untouched.
    if (Graphic* p = placeholder.Get()) p->SetRendererAlpha(text_.empty() ? 1.0f : 0.0f);
}

}  // namespace trayek
