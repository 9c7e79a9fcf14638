// Colour and bold markup in labels becomes styled runs; anything else stays text.
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// RichText::Parse() cuts a label into spans of text, colour and weight, and the tests compare
// those spans with hand-written ones. Tags it knows change the style of what follows; tags it does
// not know stay in the text. Text::GetSpans() is the label's way to the same spans, with a switch
// to leave markup alone, while PlainText() drops the tags and Escape() makes typed text come back
// unchanged.
const Color W = Color::white;
const Color R = Color::red;

TEST(RichTextTest, ParsesColourAndBoldRuns) {
    using S = RichText::Span;
    struct Case {
        const char* name;
        const char* text;
        std::vector<S> spans;
    };
    // Two hex digits make one channel out of 255, so FF8000 is full red, 128/255 green and no
    // blue, with full opacity when no alpha is given.
    const Color hex{1.0f, 0x80 / 255.0f, 0.0f, 1.0f};
    // Styles nest: in "nested" the closing colour tag returns to white while bold stays on. Tags
    // that are not understood do not split the text, so "<i>x</i>" is one span.
    const Case cases[] = {
        {"plain", "500 000", {S{"500 000", W, false}}},
        {"named colour",
         "you are short of <color=red>200</color>",
         {S{"you are short of ", W, false}, S{"200", R, false}}},
        {"hex colour", "<color=#FF8000>fuel</color> low", {S{"fuel", hex, false}, S{" low", W, false}}},
        {"hex with alpha", "<color=#ff000080>x</color>", {S{"x", Color(1, 0, 0, 128 / 255.0f), false}}},
        {"quoted value", "<color=\"red\">x</color>", {S{"x", R, false}}},
        {"bold", "a<b>b</b>c", {S{"a", W, false}, S{"b", W, true}, S{"c", W, false}}},
        {"nested", "<b><color=red>x</color>y</b>", {S{"x", R, true}, S{"y", W, true}}},
        {"unclosed tags close at the end", "<color=red>x<b>y", {S{"x", R, false}, S{"y", R, true}}},
        {"unknown tag stays text", "<i>x</i>", {S{"<i>x</i>", W, false}}},
        {"unknown colour stays text", "<color=blurple>x</color>", {S{"<color=blurple>x</color>", W, false}}},
        {"closing with nothing open stays text", "x</b></color>", {S{"x</b></color>", W, false}}},
        {"lone angle brackets", "a < b > c <", {S{"a < b > c <", W, false}}},
        {"tag after a stray bracket", "1 < <b>2</b>", {S{"1 < ", W, false}, S{"2", W, true}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RichText::Parse(c.text), c.spans);
    }
}

TEST(RichTextTest, TagColoursKeepTheLabelsOpacity) {
    auto spans = RichText::Parse("<color=red>x</color>", Color(1, 1, 1, 0.5f));
    ASSERT_EQ(spans.size(), 1u);
    // The colour comes from the tag and the alpha from the label, so a half-faded label fades its
    // coloured words too.
    EXPECT_EQ(spans[0].color, Color(1, 0, 0, 0.5f));
}

TEST(RichTextTest, LabelWithRichTextOffShowsTheTags) {
    Text label;
    label.text = "<b>x</b>";
    label.richText = false;
    std::vector<RichText::Span> spans;
    label.GetSpans(spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<b>x</b>");
    EXPECT_EQ(RichText::PlainText("you are short of <color=red>200</color>"), "you are short of 200");
}

}  // namespace

TEST(RichTextEscape, AnEscapedTextReadsExactlyAsWritten) {
    // Some samples hold noparse tags of their own, and those too must come back as ordinary
    // letters instead of ending or starting anything.
    for (const char* typed :
         {"plain", "<b>bold</b>", "<color=red>x</color>", "a</noparse>b<b>", "", "<noparse>"}) {
        auto spans = trayek::RichText::Parse(trayek::RichText::Escape(typed), trayek::Color::white);
        std::string shown;
        for (const auto& s : spans) {
            EXPECT_FALSE(s.bold) << typed;
            EXPECT_EQ(s.color, trayek::Color::white) << typed;
            // The pieces are joined before comparing, so escaping may split the text into several
            // spans. For the empty string there may be none.
            shown += s.text;
        }
        EXPECT_EQ(shown, typed);
    }
}
