/*
 * Turns the JSON audio list into categories and items, collecting problems as lines of text rather
 * than stopping at the first bad entry. LoadFile parses the file and passes the JSON with its
 * folder to FromJson, which reads the categories before the items because each item's category is
 * resolved to an index on the spot. An entry must pass CheckEntry, which looks at keys and kinds,
 * and then the rules on its values. Reading a list also touches the disk, since the sound file of
 * each accepted item is looked up and measured.
 */
#include "platform/audio/AudioList.h"

#include "platform/audio/AudioClip.h"
#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/engine/NamedList.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trayek {

namespace {

using json = nlohmann::json;

// Checks one entry's keys and kinds; the first problem is described in `problem`.
bool CheckEntry(const json& e, const std::vector<std::pair<const char*, const char*>>& keys,
                const std::vector<const char*>& required, std::string& problem) {
    // The comma operator sets the message and returns false in one statement; the returns below
    // use the same form.
    if (!e.is_object()) return problem = std::string("must be an object, found ") + e.type_name(), false;
    for (auto it = e.begin(); it != e.end(); ++it) {
        const char* kind = nullptr;
        for (const auto& k : keys)
            if (it.key() == k.first) kind = k.second;
        if (!kind) return problem = "unknown key \"" + it.key() + "\"", false;
        const std::string want = kind;
        // Any kind other than "string" and "number" is checked as a boolean, so a new kind in a
        // key table needs its own branch here. Whole numbers and fractions both count as numbers.
        bool fits = want == "string"   ? it->is_string()
                    : want == "number" ? it->is_number()
                                       : it->is_boolean();
        if (!fits)
            return problem = "\"" + it.key() + "\" must be a " + want + ", found " + it->type_name(), false;
    }
    for (const char* r : required)
        if (!e.contains(r)) return problem = std::string("missing \"") + r + "\"", false;
    return true;
}

// Names an entry for error lines. It may be called for entries that failed CheckEntry, so it tests
// the shape itself and falls back to the zero-based index: "item 2" is the third item.
std::string Label(const json& e, const char* kind, size_t index) {
    if (e.is_object() && e.contains("name") && e["name"].is_string())
        return std::string(kind) + " \"" + e["name"].get<std::string>() + "\"";
    return std::string(kind) + " " + std::to_string(index);
}

}  // namespace

int AudioList::FindItem(std::string_view name) const { return IndexOfName(items, name); }

int AudioList::FindCategory(std::string_view name) const { return IndexOfName(categories, name); }

// Faults in the version end the reading with an empty list, while other faults only add a line and
// cost at most the entry concerned.
AudioList AudioList::FromJson(const json& j, const std::string& file, const std::string& folder,
                              std::vector<std::string>& errors) {
    AudioList list;
    auto error = [&](const std::string& what) { errors.push_back("Audio list " + file + ": " + what); };
    if (!j.is_object()) {
        error(std::string("expected an object, found ") + j.type_name());
        return list;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "version" && it.key() != "categories" && it.key() != "items")
            error("unknown key \"" + it.key() + "\"");
    if (!j.contains("version")) {
        error("missing \"version\"");
        return list;
    }
    // Tested before the comparison with 1, so 1.0 is refused here as a fraction although it equals
    // 1.
    if (!j["version"].is_number_integer()) {
        error(std::string("\"version\" must be a whole number, found ") + j["version"].type_name());
        return list;
    }
    if (const json& v = j["version"]; v != 1) {
        error("format version " + DescribeJson(v) + " is not supported (expected 1)");
        return list;
    }
    // The blocks below skip a key that is not an array without a word, so this is its only report.
    // With "categories" skipped, items that name a category are left out too.
    for (const char* key : {"categories", "items"})
        if (j.contains(key) && !j[key].is_array()) error(std::string("\"") + key + "\" must be an array");

    if (j.contains("categories") && j["categories"].is_array()) {
        const json& cats = j["categories"];
        for (size_t i = 0; i < cats.size(); ++i) {
            const json& e = cats[i];
            std::string problem;
            // This has to come before the typed reads below: get and value throw when a field has
            // the wrong type, and CheckEntry rules that out.
            if (!CheckEntry(e, {{"name", "string"}, {"volume", "number"}}, {"name"}, problem)) {
                error(Label(e, "category", i) + ": " + problem + "; left out");
                continue;
            }
            Category c;
            c.name = e["name"].get<std::string>();
            c.volume = e.value("volume", 1.0f);
            // The first rule that fails gives the message. Duplicates are sought among the
            // categories kept so far, so an entry that was left out does not block a later one of
            // the same name.
            if (c.name.empty())
                problem = "has an empty name";
            else if (list.FindCategory(c.name) >= 0)
                problem = "is declared twice";
            else if (!(c.volume >= 0 && c.volume <= 1))
                problem = "volume must lie within 0..1";
            if (!problem.empty()) {
                error(Label(e, "category", i) + ": " + problem + "; left out");
                continue;
            }
            list.categories.push_back(std::move(c));
        }
    }
    if (j.contains("items") && j["items"].is_array()) {
        const json& items = j["items"];
        for (size_t i = 0; i < items.size(); ++i) {
            const json& e = items[i];
            std::string problem;
            if (!CheckEntry(e,
                            {{"name", "string"},
                             {"file", "string"},
                             {"category", "string"},
                             {"volume", "number"},
                             {"loop", "bool"},
                             {"spatial", "bool"}},
                            {"name", "file"}, problem)) {
                error(Label(e, "item", i) + ": " + problem + "; left out");
                continue;
            }
            Item item;
            item.name = e["name"].get<std::string>();
            item.file = e["file"].get<std::string>();
            item.category = e.value("category", std::string());
            item.volume = e.value("volume", 1.0f);
            item.loop = e.value("loop", false);
            item.spatial = e.value("spatial", false);
            // The index points into list.categories, which is complete by now and must keep its
            // order afterwards. Both no category and an unknown one give a negative index; the
            // check below tells them apart by whether the name is empty.
            item.categoryIndex = item.category.empty() ? -1 : list.FindCategory(item.category);
            if (item.name.empty())
                problem = "has an empty name";
            else if (list.FindItem(item.name) >= 0)
                problem = "is declared twice";
            else if (item.file.empty() || item.file.find("..") != std::string::npos ||
                     item.file.front() == '/')
                problem = "\"file\" must name a file inside the audio folder";
            else if (!item.category.empty() && item.categoryIndex < 0)
                problem = "category \"" + item.category + "\" is not in the list's categories";
            else if (!(item.volume >= 0 && item.volume <= 1))
                problem = "volume must lie within 0..1";
            if (!problem.empty()) {
                error(Label(e, "item", i) + ": " + problem + "; left out");
                continue;
            }
            item.path = folder.empty() ? item.file : folder + "/" + item.file;
            // A missing file is reported but the item stays: the sound is a content fault, not the list's.
            std::error_code ec;
            // The error_code overload reports a failed lookup as false instead of throwing. The
            // item then keeps its length of 0, which means unknown.
            if (!std::filesystem::is_regular_file(item.path, ec))
                error("item \"" + item.name + "\": file " + item.file + " does not exist");
            else
                item.length = AudioClip::ReadLength(item.path);
            list.items.push_back(std::move(item));
        }
    }
    return list;
}

AudioList AudioList::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    json j;
    std::string why;
    if (!ReadJsonFile(path, j, why)) {
        errors.push_back("Audio list " + path + ": " + why);
        return {};
    }
    // For "content/audio/audio.json" the folder is "content/audio", so "klakson-1.wav" becomes
    // "content/audio/klakson-1.wav". A path without a folder gives an empty one, and FromJson then
    // uses the file name as it stands.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return FromJson(j, path, folder, errors);
}

std::string AudioList::DefaultPath() { return Content::Path("audio/audio.json"); }

}  // namespace trayek
