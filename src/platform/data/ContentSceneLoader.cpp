/*
 * Decides which scenes may be loaded by name and hands those to SceneFile. A name is accepted when
 * it is in the scene manager's build list or in maps.json, which is read on first need and then
 * kept. ReadMaps does the reading and checking and reports problems as lines of text, so its
 * caller chooses whether to log or collect them.
 */
#include "platform/data/ContentSceneLoader.h"

#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneFileReader.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace trayek {

// Names that pass are kept in `maps` even when the result is false, so one bad entry does not lose
// the others.
bool ContentSceneLoader::ReadMaps(std::vector<std::string>& maps, std::vector<std::string>& errors) {
    const std::string file = Content::DisplayPath("maps.json");
    maps.clear();
    std::string text;
    if (!Content::ReadFile("maps.json", text)) {
        errors.push_back(file + ": no such file");
        return false;
    }
    nlohmann::json doc;
    if (!SceneFileReader::Parse(text, file, doc, errors)) return false;
    if (!doc.is_object()) {
        errors.push_back(file + ": expected an object {\"format\": 1, \"maps\": [...]}, found " +
                         std::string(doc.type_name()));
        return false;
    }
    // The caller's list may already hold errors, so only new ones count: 2 on entry and 2 at the
    // end is success.
    size_t before = errors.size();
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "maps")
            errors.push_back(file + ": unknown top-level key \"" + it.key() + "\"");
    auto f = doc.find("format");
    // The type is tested before get, which throws on a string, for example. 1.0 is refused too, as
    // it is not stored as an integer.
    if (f == doc.end() || !f->is_number_integer() || f->get<int64_t>() != SceneFileReader::kFormat)
        errors.push_back(file + ": \"format\" must be " + std::to_string(SceneFileReader::kFormat) +
                         ", found " + (f == doc.end() ? std::string("none") : DescribeJson(*f)));
    auto m = doc.find("maps");
    if (m == doc.end() || !m->is_array()) {
        errors.push_back(file + ": \"maps\" must be an array of scene names");
        return false;
    }
    for (size_t i = 0; i < m->size(); ++i) {
        const auto& n = (*m)[i];
        const std::string at = file + ": maps[" + std::to_string(i) + "]: ";
        if (!n.is_string() || !Content::IsSafeName(n.get<std::string>())) {
            errors.push_back(at + "expected a scene name of letters, digits, '_' and '-', found " +
                             DescribeJson(n));
            continue;
        }
        const std::string name = n.get<std::string>();
        // ["Home", "Home"] gives one map and one error, at maps[1].
        if (std::find(maps.begin(), maps.end(), name) != maps.end()) {
            errors.push_back(at + "\"" + name + "\" is listed twice");
            continue;
        }
        if (!Content::FileExists("scenes/" + name + ".json"))
            errors.push_back(at + "no scene file " + Content::DisplayPath("scenes/" + name + ".json"));
        maps.push_back(name);
    }
    return errors.size() == before;
}

const std::vector<std::string>& ContentSceneLoader::Maps() const {
    if (!mapsRead_) {
        // Set before the read, whatever its outcome, so a broken file is logged once and not at
        // every call.
        mapsRead_ = true;
        std::vector<std::string> errors;
        ReadMaps(maps_, errors);
        for (const auto& e : errors) Log::Error("{}", e);
    }
    return maps_;
}

bool ContentSceneLoader::CanLoad(const std::string& name) const {
    if (!Content::IsSafeName(name)) return false;
    const auto& build = SceneManager::BuildList();
    if (std::find(build.begin(), build.end(), name) != build.end()) return true;
    const auto& maps = Maps();
    return std::find(maps.begin(), maps.end(), name) != maps.end();
}

bool ContentSceneLoader::Build(const std::string& name, Scene scene) {
    // CanLoad also refuses names with other characters, such as '/' or '.', so it must run before
    // the name goes into a path.
    if (!CanLoad(name)) {
        Log::Error("Scene \"{}\" is not in the build list or the content's maps", name);
        return false;
    }
    return SceneFile::Load("scenes/" + name + ".json", scene);
}

}  // namespace trayek
