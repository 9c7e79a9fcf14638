#pragma once
// The field readers the extra parts of a city description share (road rules, borders): a list
// under a key, a road or node named by a field, a bounded number, a name. Each mistake becomes
// one error line naming where it was and what was expected.
#include "mapgen/MapDescription.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace mapgen {

class DescriptionFields {
public:
    using json = nlohmann::json;

    DescriptionFields(const MapDescription& map, MapErrors& errors) : map_(map), errors_(errors) {}

    // The array under `key`, none when absent (or, with an error, when not an array).
    const json* List(const json& in, const char* key) const {
        auto it = in.find(key);
        if (it == in.end()) return nullptr;
        if (!it->is_array()) {
            errors_.Add(key, "expected an array");
            return nullptr;
        }
        return &*it;
    }
    // The index of the road or node the field names, -1 (with an error) when it names none.
    int Road(const json& o, const std::string& where) const {
        return Index(o, "road", map_.roadIndex, where, "\"road\" must name a road");
    }
    int Node(const json& o, const std::string& where) const {
        return Index(o, "node", map_.nodeIndex, where, "\"node\" must name a node");
    }
    // The number under `key` within [min, max]; the fallback when absent or (with an error) out
    // of range.
    float Number(const json& o, const char* key, float fallback, float min, float max,
                 const std::string& where) const {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number() || it->get<float>() < min || it->get<float>() > max) {
            errors_.Add(where, fmt::format("\"{}\" must be a number from {} to {}", key, min, max));
            return fallback;
        }
        return it->get<float>();
    }
    // A non-empty "name"; false (with an error) otherwise.
    bool Name(const json& o, const std::string& where, std::string& out) const {
        auto it = o.find("name");
        if (it == o.end() || !it->is_string() || it->get<std::string>().empty()) {
            errors_.Add(where, "\"name\" must be a name");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

private:
    int Index(const json& o, const char* key, const std::map<std::string, int>& index,
              const std::string& where, const char* error) const {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string() || !index.count(it->get<std::string>())) {
            errors_.Add(where, error);
            return -1;
        }
        return index.at(it->get<std::string>());
    }

    const MapDescription& map_;
    MapErrors& errors_;
};

}  // namespace mapgen
