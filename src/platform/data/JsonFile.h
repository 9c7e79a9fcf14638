#pragma once
// Reading a JSON document, with the reasons every loader reports in the same words:
//   "cannot be read"                                  the file is missing or unreadable
//   "not valid JSON: parse error at line 3, column 7: ..."   where the text goes wrong
// Callers put their subject (the file, "Script \"x.json\"", ...) in front.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace trayek {

// Parses `text` into `out`; false with `why` set when it is not JSON.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why);
// Reads the whole file at `path` and parses it; false with `why` set.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& why);

}  // namespace trayek
