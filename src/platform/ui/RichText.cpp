/*
 * Turns marked-up text into runs of one colour and weight. Walk cuts the input into literal text
 * and tags and reports both through callbacks; Parse holds the open colours and bolds between
 * those calls and joins neighbouring runs of equal style. A tag that is unknown or closes nothing
 * stays in the text as written. Escape wraps text so that Parse gives it back literally, and
 * PlainText keeps the runs' text without their style.
 */
#include "platform/ui/RichText.h"

#include <cctype>

namespace trayek {

namespace {

struct NamedColor {
    const char* name;
    // Red in the highest of the three bytes, then green, then blue.
    unsigned rgb;
};

// The common web colour names.
constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000}, {"white", 0xffffff},    {"red", 0xff0000},       {"green", 0x008000},
    {"lime", 0x00ff00},  {"blue", 0x0000ff},     {"yellow", 0xffff00},    {"cyan", 0x00ffff},
    {"aqua", 0x00ffff},  {"magenta", 0xff00ff},  {"fuchsia", 0xff00ff},   {"grey", 0x808080},
    {"gray", 0x808080},  {"silver", 0xc0c0c0},   {"orange", 0xffa500},    {"purple", 0x800080},
    {"brown", 0xa52a2a}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"teal", 0x008080},  {"darkblue", 0x00008b}, {"lightblue", 0xadd8e6},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes go through unsigned char because tolower is undefined for negative values, which UTF-8
// bytes can be where char is signed.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class TagKind { None, BoldOpen, BoldClose, ColorOpen, ColorClose };

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

// Reads the tag whose body (between '<' and '>') is `body`.
TagKind ReadTag(std::string_view body, Color& color) {
    // Tag names must match exactly, so <B> stays text; case is ignored only in colour names and
    // hex digits.
    if (body == "b") return TagKind::BoldOpen;
    if (body == "/b") return TagKind::BoldClose;
    if (body == "/color") return TagKind::ColorClose;
    constexpr std::string_view open = "color=";
    if (body.substr(0, open.size()) == open) {
        std::string_view value = body.substr(open.size());
        // Quotes are stripped only as a matching pair; the length test keeps a single quote mark
        // from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (RichText::ParseColor(value, color)) return TagKind::ColorOpen;
    }
    return TagKind::None;
}

// Walks the text, calling text(run) for literal runs and tag(kind, colour) for recognised tags.
template <typename OnText, typename OnTag>
void Walk(std::string_view s, OnText&& onText, OnTag&& onTag) {
    // The first character not yet handled. Each pass moves it forward or returns, so the loop ends
    // on malformed input too.
    size_t i = 0;
    while (i < s.size()) {
        size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            onText(s.substr(i));
            return;
        }
        if (lt > i) onText(s.substr(i, lt - i));
        // <noparse>…</noparse>: everything up to the closing tag is text, tags and all.
        if (s.substr(lt, kNoParseOpen.size()) == kNoParseOpen) {
            size_t from = lt + kNoParseOpen.size();
            size_t close = s.find(kNoParseClose, from);
            onText(s.substr(from, close == std::string_view::npos ? std::string_view::npos : close - from));
            // An unclosed <noparse> makes the whole rest of the text literal.
            if (close == std::string_view::npos) return;
            i = close + kNoParseClose.size();
            continue;
        }
        size_t gt = s.find('>', lt + 1);
        // A '<' that opens no tag is text; the next '<' may still open one.
        size_t nextLt = s.find('<', lt + 1);
        Color c;
        // The '>' must come before the next '<'. In "a < b <b>c" the first '<' is therefore plain
        // text, and <b> still opens bold.
        TagKind kind = TagKind::None;
        if (gt != std::string_view::npos && (nextLt == std::string_view::npos || gt < nextLt))
            kind = ReadTag(s.substr(lt + 1, gt - lt - 1), c);
        // onTag may refuse a known tag, such as </b> with no bold open. Only the '<' is then
        // passed on as text and the scan goes on right behind it, so the remaining characters
        // follow as text.
        if (kind == TagKind::None || !onTag(kind, c)) {
            onText(s.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        i = gt + 1;
    }
}

}  // namespace

bool RichText::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value[0] == '#') {
        // Six digits give red, green and blue, eight add alpha. ch starts at 1, so a six-digit
        // colour is opaque.
        if (value.size() != 7 && value.size() != 9) return false;
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 1; i < value.size(); i += 2) {
            int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // i runs over 1, 3, 5 and 7, giving channels 0 to 3: in "#ff8000", i = 3 reads 80, so
            // green is 128 / 255, about 0.5. out is not touched until all digits have proved
            // valid.
            ch[(i - 1) / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    for (const NamedColor& n : kNamedColors) {
        if (EqualsIgnoreCase(value, n.name)) {
            out = Color(float((n.rgb >> 16) & 0xff) / 255.0f, float((n.rgb >> 8) & 0xff) / 255.0f,
                        float(n.rgb & 0xff) / 255.0f, 1.0f);
            return true;
        }
    }
    return false;
}

void RichText::Parse(std::string_view text, Color baseColor, bool baseBold, std::vector<Span>& out) {
    out.clear();
    // The innermost open colour is last, and closing it brings back the one around it. Colours and
    // bolds are tracked apart, so their tags may overlap without being nested.
    std::vector<Color> colors;
    // A count rather than a flag: in <b><b>x</b>y</b> the y is still bold.
    int bold = 0;
    auto style = [&](Color& c, bool& b) {
        c = colors.empty() ? baseColor : colors.back();
        b = baseBold || bold > 0;
    };
    Walk(
        text,
        [&](std::string_view run) {
            Color c;
            bool b;
            style(c, b);
            // Joins text that Walk delivers in pieces, such as a lone '<' and what follows it,
            // into one span.
            if (!out.empty() && out.back().color == c && out.back().bold == b)
                out.back().text.append(run);
            else
                out.push_back({std::string(run), c, b});
        },
        [&](TagKind kind, Color c) {
            switch (kind) {
                case TagKind::BoldOpen:
                    ++bold;
                    return true;
                case TagKind::BoldClose:
                    // Returning false makes Walk keep the tag as text, and the count cannot fall
                    // below zero.
                    if (bold == 0) return false;
                    --bold;
                    return true;
                case TagKind::ColorOpen:
                    // The base alpha scales the tag's own, so fading a label fades its coloured
                    // parts too: 0.5 in the tag on a base of 0.5 gives 0.25. An outer colour tag's
                    // alpha plays no part.
                    colors.push_back(c.WithAlpha(c.a * baseColor.a));
                    return true;
                case TagKind::ColorClose:
                    if (colors.empty()) return false;
                    colors.pop_back();
                    return true;
                default:
                    return false;
            }
        });
}

std::vector<RichText::Span> RichText::Parse(std::string_view text, Color baseColor, bool baseBold) {
    std::vector<Span> out;
    Parse(text, baseColor, baseBold, out);
    return out;
}

std::string RichText::Escape(std::string_view text) {
    std::string out(kNoParseOpen);
    size_t i = 0;
    while (i < text.size()) {
        size_t at = text.find(kNoParseClose, i);
        if (at == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        // A closing tag in the text itself: its '<' ends one section and the rest starts the next.
        out.append(text.substr(i, at - i));
        // "a</noparse>b" becomes "<noparse>a<</noparse><noparse>/noparse>b</noparse>", which Parse
        // reads as "a<" and "/noparse>b", together the original text. Split this way, the closing
        // tag never stands whole inside a section.
        out.append("<");
        out.append(kNoParseClose);
        out.append(kNoParseOpen);
        // Skips only the '<' just written; the rest of the tag is copied by the next pass.
        i = at + 1;
    }
    out.append(kNoParseClose);
    return out;
}

std::string RichText::PlainText(std::string_view text) {
    std::string out;
    // Colour and weight do not matter here, so Parse runs with its default style. Text passed
    // through Escape comes back unchanged.
    for (const Span& s : Parse(text)) out += s.text;
    return out;
}

}  // namespace trayek
