// An input field keeps its text within its limit and content type, and reports edits.
#include "WidgetTestSupport.h"

#include "platform/ui/InputField.h"
#include "platform/ui/WidgetInput.h"

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// Text enters a field either from code, through SetText() and AppendText(), or from the player,
// through WidgetInput, which sends typing to the field that has focus. Both ways are checked by
// the text that results. A click on the field begins an edit; submitting, pressing elsewhere or
// hiding the object ends it, and the end is reported once through onEndEdit.
struct InputFieldTest : WidgetTest {};

TEST_F(InputFieldTest, TextFitsLimitAndContentType) {
    using CT = InputField::ContentType;
    struct Case {
        const char* name;
        CT type;
        int limit;
        const char* set;
        const char* typed;
        const char* expected;
    };
    // Refused characters are dropped one by one and the rest is kept. For the integer, "-12a3"
    // becomes "-123"; the typed "-4.5" then loses its minus, which is no longer first, and its
    // point, leaving "-12345". The decimal refuses a second point, so "-1.5" and ".2x" give
    // "-1.52". An accented letter takes two bytes but counts once towards the limit.
    const Case cases[] = {
        {"standard, no limit", CT::Standard, 0, "Budi", " Santoso", "Budi Santoso"},
        {"limit cuts typing", CT::Standard, 6, "Budi", " Santoso", "Budi S"},
        {"limit cuts a set text", CT::Standard, 3, "Santoso", "", "San"},
        {"limit counts characters, not bytes", CT::Standard, 3, "\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"line breaks and controls dropped", CT::Standard, 0, "a\nb", "\tc\x7f", "abc"},
        {"malformed bytes dropped", CT::Standard, 0, "a\xff\xc3", "b", "ab"},
        {"integer", CT::IntegerNumber, 0, "-12a3", "-4.5", "-12345"},
        {"integer minus only first", CT::IntegerNumber, 0, "", "1-2", "12"},
        {"decimal", CT::DecimalNumber, 0, "-1.5", ".2x", "-1.52"},
        {"alphanumeric", CT::Alphanumeric, 0, "Bus 01!", "_x9\xc3\xa9", "Bus01x9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& f = GameObject::Create("Field", scene).AddComponent<InputField>();
        // Type and limit are set before any text, so that both the set and the typed text pass
        // through them.
        f.contentType = c.type;
        f.characterLimit = c.limit;
        f.SetText(c.set);
        f.AppendText(c.typed);
        EXPECT_EQ(f.text(), c.expected);
    }
}

TEST_F(InputFieldTest, BackspaceRemovesOneWholeCharacter) {
    auto& f = GameObject::Create("Field", scene).AddComponent<InputField>();
    // The last letter is two bytes long. Removing one byte would leave half a character behind.
    f.SetText("Bud\xc3\xad");
    f.DeleteLastCharacter();
    EXPECT_EQ(f.text(), "Bud");
    EXPECT_EQ(f.characterCount(), 3);
}

TEST_F(InputFieldTest, TypingThroughFocusReportsChangesAndTheEndOfTheEdit) {
    GameObject& canvas = MakeCanvas();
    GameObject& g = MakeImage("PlayerName", canvas, {100, 100}, {300, 40});
    auto& field = g.AddComponent<InputField>();
    auto& label = MakeWidget("Text", g, {0, 0}, {300, 40}).AddComponent<Text>();
    field.textComponent = &label;
    UiTest_Recorder& rec = MakeRecorder();
    field.onEndEdit.calls = {Action(rec, "SetName")};
    std::vector<std::string> changes;
    field.onValueChanged.AddListener(
        Delegate<const std::string&>::Bind(this, 1, [&](const std::string& s) { changes.push_back(s); }));

    // The field spans 100 to 140 up from the bottom, and clicks are given from the top, so its
    // middle is at H - 120.
    WidgetInput::Click(150, H - 120, W, H);
    ASSERT_EQ(WidgetInput::FocusedInputField(), &field);
    WidgetInput::TypeText("Ani");
    WidgetInput::Backspace();
    WidgetInput::Submit();

    // The typed string is reported once as a whole, not letter by letter, and the backspace once
    // more. Submitting changes no text and adds nothing here.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ani", "An"}));
    EXPECT_EQ(label.text, "An");
    // The scene action was stored without an argument and is given the field's final text.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetName(An)"}));
    EXPECT_EQ(WidgetInput::FocusedInputField(), nullptr);
}

TEST_F(InputFieldTest, PressingElsewhereOrHidingTheFieldEndsTheEdit) {
    GameObject& canvas = MakeCanvas();
    GameObject& g = MakeImage("PlayerName", canvas, {100, 100}, {300, 40});
    auto& field = g.AddComponent<InputField>();
    int ends = 0;
    field.onEndEdit.AddListener(
        Delegate<const std::string&>::Bind(this, 1, [&](const std::string&) { ++ends; }));

    WidgetInput::Click(150, H - 120, W, H);
    WidgetInput::Click(900, 100, W, H);  // empty screen
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(WidgetInput::FocusedInputField(), nullptr);

    WidgetInput::Click(150, H - 120, W, H);
    // Hiding the object ends the edit at once, with no further input call needed to notice it.
    g.SetActive(false);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(WidgetInput::FocusedInputField(), nullptr);
}

}  // namespace
