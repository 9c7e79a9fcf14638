#pragma once
// A text label: what it says, its size, weight and placement in its rectangle. With rich text on,
// colour and bold tags in the text style parts of it (see RichText).
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

#include <string>
#include <vector>

namespace trayek {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
    // The runs to draw, in the label's colour where no tag says otherwise.
    void GetSpans(std::vector<RichText::Span>& out) const;
    // Where a block of `contentSize` starts (its top-left corner) inside `rect`, both in screen
    // pixels with y growing downwards, by `alignment`.
    glm::vec2 AlignedOrigin(glm::vec2 rectMin, glm::vec2 rectSize, glm::vec2 contentSize) const;
};

}  // namespace trayek
