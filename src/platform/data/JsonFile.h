#pragma once
// Reading a JSON document, with the reasons every loader reports in the same words:
//   "cannot be read"                                  the file is missing or unreadable
//   "not valid JSON: parse error at line 3, column 7: ..."   where the text goes wrong
//   "not valid JSON: nested deeper than 256 levels at byte 1234"
//   "not valid JSON: number overflow parsing '1e999'"
// Callers put their subject (the file, "Script \"x.json\"", ...) in front. No exception of the
// JSON library leaves these functions, and a document is never deeper than kJsonMaxDepth, so
// the recursive walks of the library (copies, dump, comparisons) stay shallow.
//
// The value helpers below read numbers within a range and describe a value by its type, so an
// error message never dumps a large or deep value.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace trayek {

inline constexpr int kJsonMaxDepth = 256;

// Parses `text` into `out`; false with `why` set when it is not JSON.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why);
// Reads the whole file at `path` and parses it; false with `why` set.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& why);

// A value for an error message: small values as their JSON text (3, "abc", ["Passenger"]), long
// strings cut ("abcd..."), large or deep containers only counted ("an array of 5 values").
std::string DescribeJson(const nlohmann::json& j);
// A whole number within [lo, hi]; false with `why` ("expected a whole number, found string",
// "18446744073709551614 is out of range 0..31") otherwise.
bool JsonInteger(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out, std::string& why);
// A finite number that fits a float (or a double); false with `why` otherwise.
bool JsonFloat(const nlohmann::json& j, float& out, std::string& why);
bool JsonDouble(const nlohmann::json& j, double& out, std::string& why);

}  // namespace trayek
