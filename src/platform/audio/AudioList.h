#pragma once
// The content's audio list, content/audio/audio.json: the named audio items the game plays, each a
// sound file with its category, volume, looping and whether it is heard from a place; and the
// categories with their volumes. File form (format version 1):
//   {"version": 1, "categories": [{"name": "Klakson", "volume": 1.0}],
//    "items": [{"name": "Klakson-1", "file": "klakson-1.wav", "category": "Klakson", "volume": 1.0,
//               "loop": false, "spatial": false}]}
// Files are relative to the list's folder. Reading is strict: an entry with an unknown key, a value
// of the wrong kind, a repeated name or an unknown category is reported (naming the file and entry)
// and left out; the rest of the list is kept.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class AudioList {
public:
    struct Category {
        std::string name;
        float volume = 1;
    };
    struct Item {
        std::string name;
        std::string file;  // as written in the list
        std::string path;  // the file to play
        std::string category;
        int categoryIndex = -1;  // -1: none
        float volume = 1;
        bool loop = false;
        bool spatial = false;
        float length = 0;  // seconds, from the file's header; 0 unknown
    };

    std::vector<Category> categories;
    std::vector<Item> items;

    int FindItem(std::string_view name) const;
    int FindCategory(std::string_view name) const;

    // Reads a list; every problem is one line in `errors`. A file that cannot be read, is not JSON or
    // is of another format version gives an empty list.
    static AudioList LoadFile(const std::string& path, std::vector<std::string>& errors);
    static AudioList FromJson(const nlohmann::json& j, const std::string& file, const std::string& folder,
                              std::vector<std::string>& errors);
    static std::string DefaultPath();
};

}  // namespace trayek
