#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace trayek {

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto p = what.find("] "); p != std::string::npos && what[0] == '[') what = what.substr(p + 2);
        why = "not valid JSON: " + what;
        return false;
    }
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), out, why);
}

}  // namespace trayek
