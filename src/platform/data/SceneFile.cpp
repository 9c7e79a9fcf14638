/*
 * Loads a scene from JSON text into a Scene and writes a scene's objects back out as JSON. Load
 * checks the path and reads the file, then hands the text to LoadFromString, which parses it and
 * lets a SceneFileReader build the objects. Failures end in Report, which logs each line and
 * copies it to the caller's list. Save first gives every object a unique id, then writes the
 * objects while those ids are registered for reference fields.
 */
#include "platform/data/SceneFile.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFileReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <set>
#include <unordered_map>

namespace trayek {
namespace {

bool Report(bool ok, const std::vector<std::string>& lines, std::vector<std::string>* errors) {
    for (const auto& l : lines) Log::Error("{}", l);
    if (errors) errors->insert(errors->end(), lines.begin(), lines.end());
    return ok;
}

// Replaces each byte outside letters, digits, '_' and '-' with '_', so "Bus 2" becomes "Bus_2" and
// a two-byte UTF-8 letter becomes "__". An empty name becomes "object". The cut to 56 comes before
// Save appends a suffix, so a final id can be longer.
std::string IdFromName(const std::string& name) {
    std::string id;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        id += ok ? c : '_';
    }
    if (id.empty()) id = "object";
    if (id.size() > 56) id.resize(56);
    return id;
}

// Holds a pointer to the caller's map, which must outlive the scope. The destructor clears the
// registration instead of restoring an earlier one, so scopes must not nest.
class WriteIdsScope {
public:
    explicit WriteIdsScope(const std::unordered_map<const Object*, std::string>& ids) {
        detail::SetWriteIds(&ids);
    }
    ~WriteIdsScope() { detail::SetWriteIds(nullptr); }
};

}  // namespace

bool SceneFile::LoadFromString(const std::string& json, const std::string& fileName, Scene scene,
                               std::vector<std::string>* errors) {
    std::vector<std::string> lines;
    nlohmann::json doc;
    if (!SceneFileReader::Parse(json, fileName, doc, lines)) return Report(false, lines, errors);
    SceneFileReader reader(scene, lines);
    bool ok = reader.ReadScene(doc, fileName);
    return Report(ok, lines, errors);
}

bool SceneFile::Load(const std::string& relativePath, Scene scene, std::vector<std::string>* errors) {
    const std::string file = Content::DisplayPath(relativePath);
    std::string why;
    if (!Content::IsSafeRelativePath(relativePath, why)) return Report(false, {file + ": " + why}, errors);
    std::string text;
    if (!Content::ReadFile(relativePath, text)) return Report(false, {file + ": no such file"}, errors);
    return LoadFromString(text, file, scene, errors);
}

nlohmann::json SceneFile::Save(Scene scene) { return Save(scene.GetRootGameObjects()); }

std::string SceneFile::SaveToString(Scene scene) { return Save(scene).dump(2); }

nlohmann::json SceneFile::Save(const std::vector<GameObject*>& roots) {
    // Depth-first, parents before children, so a file reads in the same order.
    std::vector<GameObject*> all;
    for (GameObject* r : roots) {
        size_t start = all.size();
        all.push_back(r);
        // The size is read again each turn, so children appended here are visited too. Root A with
        // children B and C, and D under B, gives A, B, C, D.
        for (size_t i = start; i < all.size(); ++i)
            for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
    }
    std::unordered_map<const Object*, std::string> ids;
    std::set<std::string> used;
    for (GameObject* g : all) {
        std::string base = IdFromName(g->name), id = base;
        // Three objects named "Bus" get "Bus", "Bus-2" and "Bus-3"; the count goes on past any id
        // already taken.
        for (int n = 2; used.count(id); ++n) id = base + "-" + std::to_string(n);
        used.insert(id);
        ids[g] = id;
    }
    // Must follow the loop that fills ids and stay alive until the last field is written.
    WriteIdsScope scope(ids);
    nlohmann::json objects = nlohmann::json::array();
    for (GameObject* g : all) {
        nlohmann::json o;
        o["id"] = ids[g];
        // The reader names a plain object after its id, so the name is needed only where the two
        // differ.
        if (g->name != ids[g]) o["name"] = g->name;
        if (g->tag() != "Untagged") o["tag"] = g->tag();
        if (g->layer() != 0) {
            std::string layer = LayerMask::LayerToName(g->layer());
            if (layer.empty())
                Log::Error("Saving \"{}\": layer {} has no name; written as Default", g->name, g->layer());
            else
                o["layer"] = layer;
        }
        if (!g->activeSelf()) o["active"] = false;
        if (g->isStatic) o["static"] = true;
        const Transform& t = g->transform();
        if (t.localPosition() != glm::vec3(0))
            o["position"] = FieldCodec<glm::vec3>::Write(t.localPosition());
        if (t.localRotation() != glm::quat(1, 0, 0, 0))
            o["rotation"] = FieldCodec<glm::quat>::Write(t.localRotation());
        if (t.localScale() != glm::vec3(1)) o["scale"] = FieldCodec<glm::vec3>::Write(t.localScale());
        if (Transform* p = t.parent()) o["parent"] = "#" + ids[&p->gameObject()];
        nlohmann::json comps = nlohmann::json::array();
        for (const auto& c : g->components()) {
            if (dynamic_cast<const Transform*>(c.get())) continue;
            const TypeInfo* info = c->Type();
            if (!info) {
                Log::Error("Saving \"{}\": a component of an unregistered type is left out", g->name);
                continue;
            }
            nlohmann::json entry{{"type", info->name}};
            if (!c->enabled()) entry["enabled"] = false;
            nlohmann::json fields = nlohmann::json::object();
            // Every registered field is written, even one still at its default, unlike the object
            // keys above.
            for (const FieldInfo* f : info->AllFields()) fields[f->name] = f->Write(*c);
            if (!fields.empty()) entry["fields"] = std::move(fields);
            comps.push_back(std::move(entry));
        }
        if (!comps.empty()) o["components"] = std::move(comps);
        objects.push_back(std::move(o));
    }
    return {{"format", SceneFileReader::kFormat}, {"objects", std::move(objects)}};
}

}  // namespace trayek
