#pragma once
// The markup labels may carry: <color=red>…</color>, <color=#rrggbb>…</color> (or #rrggbbaa),
// <b>…</b>, and <noparse>…</noparse>, inside which tags are plain text. Parsing turns a text into
// runs of one colour and weight for drawing. Tags it does not
// know, and closing tags with nothing open, stay in the text as written; tags left open close at
// the end of the text.
#include "platform/engine/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class RichText {
public:
    struct Span {
        std::string text;
        Color color;
        bool bold = false;
        friend bool operator==(const Span&, const Span&) = default;
    };

    // Runs in text order; neighbouring runs of the same style are merged and empty runs dropped.
    // A tag's colour keeps the base colour's opacity, so fading a label fades its coloured parts.
    static std::vector<Span> Parse(std::string_view text, Color baseColor = Color::white,
                                   bool baseBold = false);
    static void Parse(std::string_view text, Color baseColor, bool baseBold, std::vector<Span>& out);

    // The text wrapped so that it reads exactly as written in a label with rich text on: for texts
    // a player typed (a driver's name), whose tags must not style or break the label.
    static std::string Escape(std::string_view text);

    // The text with the recognised tags removed (what a player reads).
    static std::string PlainText(std::string_view text);

    // "red", "#ff0000", "#ff000080" (case-insensitive names); false when it names no colour.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace trayek
