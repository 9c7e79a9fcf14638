/*
 * Reads JSON text and files, and takes range-checked numbers out of the parsed values.
 * ReadJsonFile loads the bytes and hands them to ParseJson, which checks the nesting depth before
 * the parser runs and turns its exceptions into a message. The number readers build on one
 * another, JsonFloat on JsonDouble, and leave `out` alone on failure. Messages go to `why` without
 * the file's path, which the caller has to add.
 */
#include "platform/data/JsonFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace trayek {
namespace {

// The byte where the brackets nest deeper than kJsonMaxDepth, or npos. Brackets inside strings
// do not count; the text need not be valid JSON (the parser reports that).
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kJsonMaxDepth open brackets pass; the next one is reported.
            if (++depth > kJsonMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            // Stays at zero on stray closing brackets, so "]][" counts as depth 1 and cannot hide
            // deeper nesting later.
            if (depth > 0) --depth;
        }
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error" becomes "parse error"; text that does not start
// with a bracket is returned unchanged.
std::string WithoutPrefix(std::string what) {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (auto p = what.find("] "); p != std::string::npos && !what.empty() && what[0] == '[')
        what = what.substr(p + 2);
    return what;
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why) {
    if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
        why = "not valid JSON: nested deeper than " + std::to_string(kJsonMaxDepth) + " levels at byte " +
              std::to_string(at);
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number beyond a double's range.
        why = "not valid JSON: " + WithoutPrefix(e.what());
    } catch (const std::exception& e) {
        // Other failures, such as running out of memory, are reported the same way instead of
        // reaching the caller as exceptions.
        why = std::string("not valid JSON: ") + e.what();
    }
    // The parser threw before assigning, so `out` may still hold the caller's earlier value; null
    // keeps that from being taken for the result.
    out = nullptr;
    return false;
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::stringstream text;
    // An empty file yields empty text here, so it is reported as invalid JSON rather than as
    // unreadable.
    text << in.rdbuf();
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return ParseJson(text.str(), out, why);
}

// Whether `j` is a scalar or a container of at most 8 scalars (or of such containers, once).
bool Small(const nlohmann::json& j, int level) {
    if (!j.is_structured()) return !j.is_string() || j.get_ref<const std::string&>().size() <= 40;
    // Level 0 is the value itself, so [[1, 2], [3, 4]] is small but [[[1]]] is not. The limit also
    // bounds the recursion.
    if (level >= 2 || j.size() > 8) return false;
    for (const auto& e : j)
        if (!Small(e, level + 1)) return false;
    return true;
}

std::string DescribeJson(const nlohmann::json& j) {
    constexpr size_t kShown = 80;
    if (Small(j, 0)) {
        // The library escapes what cannot be shown (quotes, controls, broken UTF-8).
        std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Small values can still print long: eight strings of 40 characters pass Small but exceed
        // 80, and are described as "an array of 8 values".
        if (text.size() <= kShown) return text;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The cut counts bytes and may split a UTF-8 character; the replace handler then
        // substitutes it where the default would throw.
        return nlohmann::json(s.substr(0, 40) + "...")
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (j.is_object()) return "an object of " + std::to_string(j.size()) + (j.size() == 1 ? " key" : " keys");
    if (j.is_array())
        return "an array of " + std::to_string(j.size()) + (j.size() == 1 ? " value" : " values");
    return j.type_name();
}

// Both bounds are inclusive. The parser stores non-negative whole numbers as unsigned and negative
// ones as signed, hence the two branches; 1.0 is a floating-point value and is refused.
bool JsonInteger(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out, std::string& why) {
    const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
    if (j.is_number_unsigned()) {
        // Unsigned values above the int64 range would wrap to negative ones through get<int64_t>.
        const uint64_t u = j.get<uint64_t>();
        // A negative `hi` is tested first because the cast would make it huge: -1 would become the
        // largest uint64_t and let all values through.
        if (hi < 0 || u > uint64_t(hi)) return why = std::to_string(u) + " is out of range " + range, false;
        out = int64_t(u);
        if (out < lo) return why = std::to_string(u) + " is out of range " + range, false;
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t x = j.get<int64_t>();
        if (x < lo || x > hi) return why = std::to_string(x) + " is out of range " + range, false;
        out = x;
        return true;
    }
    why = std::string("expected a whole number, found ") + j.type_name();
    return false;
}

bool JsonDouble(const nlohmann::json& j, double& out, std::string& why) {
    if (!j.is_number()) return why = std::string("expected a number, found ") + j.type_name(), false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return why = DescribeJson(j) + " is out of range", false;
    out = d;
    return true;
}

bool JsonFloat(const nlohmann::json& j, float& out, std::string& why) {
    double d = 0;
    if (!JsonDouble(j, d, why)) return false;
    // Compared as doubles before narrowing, since converting an out-of-range double to float is
    // undefined. 1e39 is refused, while 1e-50 passes and rounds to 0.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        return why = DescribeJson(j) + " is out of a float's range", false;
    out = float(d);
    return true;
}

}  // namespace trayek
