/*
 * Prepares a label for drawing, as runs of one style and the corner where its block of text
 * starts.
 */
#include "platform/ui/Text.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"

namespace trayek {

REGISTER_ENUM(FontStyle, {{"Normal", FontStyle::Normal},
                          {"Bold", FontStyle::Bold},
                          {"Italic", FontStyle::Italic},
                          {"BoldAndItalic", FontStyle::BoldAndItalic}});

REGISTER_COMPONENT(Text, Graphic)
    .Field("text", &Text::text)
    .Field("fontSize", &Text::fontSize)
    .Field("fontStyle", &Text::fontStyle)
    .Field("alignment", &Text::alignment)
    .Field("richText", &Text::richText);

void Text::GetSpans(std::vector<RichText::Span>& out) const {
    if (richText) {
        RichText::Parse(text, color, bold(), out);
        return;
    }
    // The caller may reuse the vector, so old runs are dropped even when the text is empty.
    out.clear();
    if (!text.empty()) out.push_back({text, color, bold()});
}

glm::vec2 Text::AlignedOrigin(glm::vec2 rectMin, glm::vec2 rectSize, glm::vec2 contentSize) const {
    // Content 80 wide centred in 200 starts 60 in; content wider than the rectangle overhangs both
    // sides equally.
    return rectMin + (rectSize - contentSize) * TextAnchorFraction(alignment);
}

}  // namespace trayek
