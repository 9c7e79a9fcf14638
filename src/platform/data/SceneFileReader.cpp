/*
 * Turns a parsed scene or template document into live objects, in two stages. ReadObjects first
 * creates every object inactive, with its components, and only queues parents and field values,
 * because a reference may name an object further down the file. Finish then links the parents,
 * writes the fields and either activates everything or destroys it all. Each document or template
 * copy has its own Scope of ids, and queued work remembers the scope its references belong to.
 * Finish leaves the queues filled, so a reader serves one document.
 */
#include "platform/data/SceneFileReader.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

namespace trayek {
namespace {

// These sets decide which keys are accepted, while ReadObjectKeys decides which are applied. Its
// eight keys stand in all three sets, so a key added there must be added here as well. Overrides
// leave out "id", "parent" and "components", which ReadObjectKeys does not handle.
const std::set<std::string, std::less<>> kPlainKeys = {"id",     "name",   "tag",       "layer",
                                                       "active", "static", "position",  "rotation",
                                                       "scale",  "parent", "components"};
const std::set<std::string, std::less<>> kInstanceKeys = {
    "id",       "template", "name",  "tag",    "layer",      "active",   "static",
    "position", "rotation", "scale", "parent", "components", "overrides"};
const std::set<std::string, std::less<>> kOverrideObjectKeys = {"name",   "tag",      "layer",    "active",
                                                                "static", "position", "rotation", "scale"};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
std::string ObjectWhere(const std::string& id) { return "object " + Quote(id); }

}  // namespace

// The error list belongs to the caller and must outlive the reader. It may already hold entries,
// so success is judged by its growth and not by its being empty.
SceneFileReader::SceneFileReader(Scene scene, std::vector<std::string>& errors)
    : scene_(scene), errors_(errors) {}

void SceneFileReader::Error(const std::string& file, const std::string& text) {
    errors_.push_back(file + ": " + text);
}

// Static with its own error list, since parsing comes before a reader exists.
bool SceneFileReader::Parse(const std::string& text, const std::string& file, nlohmann::json& out,
                            std::vector<std::string>& errors) {
    std::string why;
    if (ParseJson(text, out, why)) return true;
    errors.push_back(file + ": " + why);
    return false;
}

// Finds the id of the one object without a parent, where a null "parent" counts as none. The
// result is empty when a second such object turns up or when none has a string id. The contains
// tests must come first, because operator[] on a const json needs the key to exist. "objects" must
// be present, or at() throws.
std::string SceneFileReader::TemplateRootId(const nlohmann::json& doc) {
    std::string root;
    for (const auto& o : doc.at("objects"))
        if (o.is_object() && (!o.contains("parent") || o["parent"].is_null()) && o.contains("id") &&
            o["id"].is_string()) {
            if (!root.empty()) return {};
            root = o["id"].get<std::string>();
        }
    return root;
}

// Gathers every top-level problem before failing, so one load reports them all. Only a document
// that is not an object stops at once, since the checks below look up its keys.
bool SceneFileReader::CheckDocument(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object()) {
        Error(file, "expected an object {\"format\": 1, \"objects\": [...]}, found " +
                        std::string(doc.type_name()));
        return false;
    }
    bool ok = true;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "objects") {
            Error(file, "unknown top-level key " + Quote(it.key()));
            ok = false;
        }
    auto f = doc.find("format");
    if (f == doc.end()) {
        Error(file, "missing \"format\" (this game reads format " + std::to_string(kFormat) + ")");
        ok = false;
    } else if (!f->is_number_integer() || f->get<int64_t>() != kFormat) {
        Error(file, "unsupported format " + DescribeJson(*f) + " (this game reads format " +
                        std::to_string(kFormat) + ")");
        ok = false;
    }
    auto o = doc.find("objects");
    if (o == doc.end()) {
        Error(file, "missing \"objects\"");
        ok = false;
    } else if (!o->is_array()) {
        Error(file, "\"objects\": expected an array, found " + std::string(o->type_name()));
        ok = false;
    }
    return ok;
}

// Each Scope is allocated on its own, so its address holds while scopes_ grows. That matters
// because template copies add scopes during a read, and parents_ and pending_ keep scope pointers
// until Finish.
SceneFileReader::Scope& SceneFileReader::NewScope(const std::string& file, bool isTemplate) {
    scopes_.push_back(std::make_unique<Scope>());
    scopes_.back()->file = file;
    scopes_.back()->isTemplate = isTemplate;
    return *scopes_.back();
}

bool SceneFileReader::ReadScene(const nlohmann::json& doc, const std::string& file) {
    // Taken before any check, so that errors from nested template copies also count against this
    // document in Finish.
    size_t before = errors_.size();
    if (!CheckDocument(doc, file)) return false;
    ReadObjects(doc["objects"], NewScope(file, false));
    return Finish(before);
}

// Counts the roots before building anything, so a template with none or several creates no
// objects. A root with a bad id still counts here; ReadObjects then reports it and Finish fails.
GameObject* SceneFileReader::ReadTemplate(const nlohmann::json& doc, const std::string& file) {
    size_t before = errors_.size();
    if (!CheckDocument(doc, file)) return nullptr;
    int roots = 0;
    for (const auto& o : doc["objects"])
        if (o.is_object() && (!o.contains("parent") || o["parent"].is_null())) ++roots;
    if (roots != 1) {
        Error(file, "a template has exactly one root object (one without \"parent\"), found " +
                        std::to_string(roots));
        return nullptr;
    }
    Scope& scope = NewScope(file, true);
    ReadObjects(doc["objects"], scope);
    GameObject* root = nullptr;
    auto it = scope.ids.find(TemplateRootId(doc));
    if (it != scope.ids.end()) root = it->second;
    // Finish can destroy the objects, or wake them and run component code, so the root is held
    // through a Ref and asked for again afterwards instead of keeping the raw pointer.
    Ref<Object> keep(root);
    if (!Finish(before)) return nullptr;
    return static_cast<GameObject*>(keep.Get());
}

// Builds the objects of one document into `scope`. A bad entry is reported and skipped, and the
// loop goes on, so a single load shows the errors of all entries. For a template copy this runs
// again, through ReadInstance, with the inner scope.
void SceneFileReader::ReadObjects(const nlohmann::json& objects, Scope& scope) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        const std::string at = "objects[" + std::to_string(i) + "]";
        if (!o.is_object()) {
            Error(scope.file, at + ": expected an object, found " + std::string(o.type_name()));
            continue;
        }
        auto idIt = o.find("id");
        if (idIt == o.end() || !idIt->is_string()) {
            Error(scope.file, at + (idIt == o.end() ? ": missing \"id\"" : ": \"id\" must be a string"));
            continue;
        }
        const std::string id = idIt->get<std::string>();
        if (!Content::IsSafeName(id)) {
            Error(scope.file, at + ": id " + Quote(id) + " may only use letters, digits, '_' and '-'");
            continue;
        }
        if (auto dup = scope.index.find(id); dup != scope.index.end()) {
            Error(scope.file, ObjectWhere(id) + ": duplicate id (objects[" + std::to_string(dup->second) +
                                  "] and " + at + ")");
            continue;
        }
        // Recorded before the object is built, so a repeated id is reported even if the first
        // object fails. scope.index holds every accepted id, while scope.ids holds only those that
        // became objects.
        scope.index[id] = i;
        const bool instance = o.contains("template");
        const auto& allowed = instance ? kInstanceKeys : kPlainKeys;
        // Unknown keys are reported and the object is still made, so references to it resolve.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.count(it.key()))
                Error(scope.file, ObjectWhere(id) + ": unknown key " + Quote(it.key()) +
                                      (it.key() == "overrides" ? " (overrides need a \"template\")" : ""));
        GameObject* g = instance ? ReadInstance(o, scope, id) : ReadPlain(o, scope, id);
        if (!g) continue;
        scope.ids[id] = g;
        // Only queued, since the parent may come later in the array. For a template copy, the
        // parent is looked up in this outer scope and not in the template's.
        if (auto p = o.find("parent"); p != o.end() && !p->is_null())
            parents_.push_back({g, *p, &scope, ObjectWhere(id)});
    }
}

// Makes the object with its id as its name, which stays unless a "name" key replaces it.
GameObject* SceneFileReader::ReadPlain(const nlohmann::json& o, Scope& scope, const std::string& id) {
    GameObject& g = GameObject::Create(id, scene_);
    g.sceneId = id;
    // Built inactive: nothing wakes before every field is set (see Finish).
    g.SetActive(false);
    // The size before push_back is the index the new entry will get, so these two lines must keep
    // their order. ReadObjectKeys finds the entry through madeIndex_ to record "active".
    madeIndex_[&g] = made_.size();
    made_.push_back({Ref<Object>(&g), &g, true});
    const std::string where = ObjectWhere(id);
    ReadObjectKeys(o, g, scope.file, where);
    if (auto c = o.find("components"); c != o.end()) ReadComponents(*c, g, scope, where);
    return &g;
}

// Builds a fresh set of objects from the template's document, then lays this file's keys, extra
// components and overrides over it in that order. Keys that are absent leave the template's values
// in place, so a copy without "position" stays where the template put its root. Returns null when
// the template or its root could not be made.
GameObject* SceneFileReader::ReadInstance(const nlohmann::json& o, Scope& scope, const std::string& id) {
    const std::string where = ObjectWhere(id);
    const auto& t = o["template"];
    if (!t.is_string() || !Content::IsSafeName(t.get<std::string>())) {
        Error(scope.file, where +
                              ", key \"template\": expected a template name (letters, digits, '_' and '-'), "
                              "found " +
                              DescribeJson(t));
        return nullptr;
    }
    const std::string name = t.get<std::string>();
    std::string templateFile;
    const nlohmann::json* doc = TemplateLibrary::Document(name, templateFile, errors_);
    if (!doc) {
        Error(scope.file, where + ": template " + Quote(name) + " could not be loaded");
        return nullptr;
    }
    Scope& inner = NewScope(templateFile, true);
    ReadObjects((*doc)["objects"], inner);
    const std::string rootId = TemplateRootId(*doc);
    auto r = inner.ids.find(rootId);
    if (r == inner.ids.end()) return nullptr;  // the template's own errors are reported
    GameObject& root = *r->second;
    // The copy goes by this file's id; its inner objects keep their template's ids and are
    // reachable from this file as "#<id>/<inner id>".
    root.sceneId = id;
    // inner.ids already holds the prefixed ids of copies nested in the template. If template "Bus"
    // contains a copy "axle" with an object "rim", then a copy "bus2" of it exposes "bus2/axle"
    // and "bus2/axle/rim". The root is left out because ReadObjects registers it under the plain
    // id.
    for (const auto& [innerId, g] : inner.ids)
        if (g != &root) scope.ids[id + "/" + innerId] = g;
    ReadObjectKeys(o, root, scope.file, where);
    if (auto c = o.find("components"); c != o.end()) ReadComponents(*c, root, scope, where);
    // Overrides come last and so win: with "name": "A" on the copy and "#": {"name": "B"} here,
    // the root is named B. Components added just above already count when an override looks for
    // its one match.
    if (auto ov = o.find("overrides"); ov != o.end())
        ReadOverrides(*ov, inner, root, rootId, name, scope, id);
    return &root;
}

// Applies the keys that are present and leaves the rest alone, which lets the same code serve new
// objects, template copies and overrides. Errors go under the `file` and `where` passed in, so a
// bad override is reported against the file that wrote it.
void SceneFileReader::ReadObjectKeys(const nlohmann::json& o, GameObject& g, const std::string& file,
                                     const std::string& where) {
    auto key = [&](const char* k) -> const nlohmann::json* {
        auto it = o.find(k);
        return it == o.end() ? nullptr : &*it;
    };
    auto fail = [&](const char* k, const std::string& e) {
        Error(file, where + ", key " + Quote(k) + ": " + e);
    };
    auto kind = [](const nlohmann::json& j) { return std::string(j.type_name()); };
    if (auto* v = key("name")) {
        if (v->is_string())
            g.name = v->get<std::string>();
        else
            fail("name", "expected a string, found " + kind(*v));
    }
    if (auto* v = key("tag")) {
        if (v->is_string())
            g.SetTag(v->get<std::string>());
        else
            fail("tag", "expected a string, found " + kind(*v));
    }
    if (auto* v = key("layer")) {
        if (!v->is_string())
            fail("layer", "expected a layer name, found " + kind(*v));
        else if (int layer = LayerMask::NameToLayer(v->get<std::string>()); layer < 0)
            fail("layer", "unknown layer " + Quote(v->get<std::string>()));
        else
            g.SetLayer(layer);
    }
    if (auto* v = key("active")) {
        if (v->is_boolean())
            made_[madeIndex_.at(&g)].active = v->get<bool>();
        else
            fail("active", "expected a bool, found " + kind(*v));
    }
    if (auto* v = key("static")) {
        if (v->is_boolean())
            g.isStatic = v->get<bool>();
        else
            fail("static", "expected a bool, found " + kind(*v));
    }
    std::string e;
    if (auto* v = key("position")) {
        glm::vec3 p;
        if (FieldCodec<glm::vec3>::Read(*v, p, *this, e))
            g.transform().SetLocalPosition(p);
        else
            fail("position", e);
    }
    if (auto* v = key("rotation")) {
        glm::quat q;
        if (FieldCodec<glm::quat>::Read(*v, q, *this, e))
            g.transform().SetLocalRotation(q);
        else
            fail("rotation", e);
    }
    if (auto* v = key("scale")) {
        glm::vec3 s;
        if (FieldCodec<glm::vec3>::Read(*v, s, *this, e))
            g.transform().SetLocalScale(s);
        else
            fail("scale", e);
    }
}

// Creates the components of one object and queues their field values. A type must be registered,
// have a create function and not be Transform, which the object already has.
void SceneFileReader::ReadComponents(const nlohmann::json& list, GameObject& g, Scope& scope,
                                     const std::string& where) {
    if (!list.is_array()) {
        Error(scope.file,
              where + ", key \"components\": expected an array, found " + std::string(list.type_name()));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        const std::string at = where + ", components[" + std::to_string(i) + "]";
        if (!c.is_object()) {
            Error(scope.file, at + ": expected an object {\"type\": ..., \"fields\": {...}}, found " +
                                  std::string(c.type_name()));
            continue;
        }
        // Problems with unknown keys, "enabled" and "fields" are collected in `ok`, so all are
        // reported before the component is given up. An unknown field name is milder: only that
        // field is dropped and the component is still made.
        bool ok = true;
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                Error(scope.file, at + ": unknown key " + Quote(it.key()));
                ok = false;
            }
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            Error(scope.file, at + ": needs a \"type\" name");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        if (typeName == "Transform") {
            Error(scope.file, at + ": the Transform is set by \"position\", \"rotation\" and \"scale\"");
            continue;
        }
        const TypeInfo* info = ComponentRegistry::Find(typeName);
        if (!info) {
            Error(scope.file, where + ": unknown component type " + Quote(typeName));
            continue;
        }
        if (!info->create) {
            Error(scope.file, where + ": component " + typeName + " cannot be made from a file");
            continue;
        }
        const std::string compWhere = where + ", component " + typeName;
        auto enabled = c.find("enabled");
        if (enabled != c.end() && !enabled->is_boolean()) {
            Error(scope.file, compWhere + ", key \"enabled\": expected a bool, found " +
                                  std::string(enabled->type_name()));
            ok = false;
        }
        auto fields = c.find("fields");
        if (fields != c.end() && !fields->is_object()) {
            Error(scope.file, compWhere + ", key \"fields\": expected an object, found " +
                                  std::string(fields->type_name()));
            ok = false;
        }
        if (!ok) continue;
        Component& comp = g.AddComponent(info->create());
        if (enabled != c.end()) comp.SetEnabled(enabled->get<bool>());
        PendingComponent pc{&comp, info, {}};
        if (fields != c.end())
            for (auto it = fields->begin(); it != fields->end(); ++it) {
                if (!info->FindField(it.key())) {
                    Error(scope.file, compWhere + ": unknown field " + Quote(it.key()));
                    continue;
                }
                // The value is not checked against the field's type yet; that happens in Finish,
                // when references can be resolved. Scope, file and place travel with it so that a
                // late error still names its origin.
                pc.fields[it.key()] = {it.value(), &scope, scope.file, compWhere};
            }
        // Must come before push_back, while the size still equals the index of the new entry.
        pendingIndex_[&comp] = pending_.size();
        pending_.push_back(std::move(pc));
    }
}

// Changes a template copy before Finish writes any field, so an override simply replaces the
// queued value. `inner` is where targets are looked up; `outer` is where errors go and where
// references in the new values resolve.
void SceneFileReader::ReadOverrides(const nlohmann::json& overrides, Scope& inner, GameObject& root,
                                    const std::string& rootId, const std::string& templateName, Scope& outer,
                                    const std::string& id) {
    const std::string where = ObjectWhere(id);
    if (!overrides.is_object()) {
        Error(outer.file,
              where +
                  ", key \"overrides\": expected an object {\"#id\": {...}, \"#id:Type\": {...}}, "
                  "found " +
                  std::string(overrides.type_name()));
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const std::string at = where + ", override " + Quote(key);
        if (key.empty() || key[0] != '#') {
            Error(outer.file,
                  at + ": an override key is \"#id\" (an object of the template) or \"#id:Type\"");
            continue;
        }
        const size_t colon = key.find(':');
        // For "#wheelFL:WheelCollider" the colon is at 8, so objId is the 7 characters "wheelFL"
        // and type is the rest. "#" alone gives an empty objId, meaning the root, and "#:Type"
        // means a component of the root.
        const std::string objId = key.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
        const std::string type = colon == std::string::npos ? "" : key.substr(colon + 1);
        GameObject* target = nullptr;
        // The root answers to both "#" and "#<root id>". nlohmann::json visits keys in sorted
        // order, so when both are given "#" is applied first and the longer key wins.
        if (objId.empty() || objId == rootId) {
            target = &root;
        } else if (auto f = inner.ids.find(objId); f != inner.ids.end()) {
            target = f->second;
        }
        if (!target) {
            Error(outer.file, at + ": template " + Quote(templateName) + " has no object " + Quote(objId));
            continue;
        }
        const auto& value = it.value();
        if (!value.is_object()) {
            Error(outer.file, at + ": expected an object, found " + std::string(value.type_name()));
            continue;
        }
        if (type.empty()) {
            bool ok = true;
            for (auto k = value.begin(); k != value.end(); ++k)
                if (!kOverrideObjectKeys.count(k.key())) {
                    Error(outer.file, at + ": unknown key " + Quote(k.key()));
                    ok = false;
                }
            // One unknown key holds back the whole object override, whereas an unknown field
            // further down skips just that field. In both cases the recorded error makes the load
            // fail.
            if (ok) ReadObjectKeys(value, *target, outer.file, at);
            continue;
        }
        const TypeInfo* info = ComponentRegistry::Find(type);
        if (!info) {
            Error(outer.file, at + ": unknown component type " + Quote(type));
            continue;
        }
        std::vector<Component*> matches;
        for (const auto& c : target->components())
            if (c->Type() && c->Type()->IsA(*info) && pendingIndex_.count(c.get()))
                matches.push_back(c.get());
        if (matches.size() != 1) {
            Error(outer.file,
                  at + ": object " + Quote(objId.empty() ? rootId : objId) + " of template " +
                      Quote(templateName) + " has " +
                      (matches.empty() ? "no " + type + " component"
                                       : std::to_string(matches.size()) + " " + type + " components"));
            continue;
        }
        PendingComponent& pc = pending_[pendingIndex_[matches[0]]];
        for (auto f = value.begin(); f != value.end(); ++f) {
            if (!pc.type->FindField(f.key())) {
                Error(outer.file, at + ": unknown field " + Quote(f.key()));
                continue;
            }
            // Override values are written in the outer file, so their references resolve there.
            pc.fields[f.key()] = {f.value(), &outer, outer.file, at};
        }
    }
}

// Looks up "#id" or "#id:Type" in current_, which Finish sets before each read. The first
// character is dropped unchecked, and substr throws on an empty string, so the reference must not
// be empty. Failures set `error` and return null through the comma operator.
Object* SceneFileReader::Resolve(const std::string& reference, std::string& error) {
    const std::string body = reference.substr(1);
    const size_t colon = body.find(':');
    const std::string id = body.substr(0, colon);
    const std::string type = colon == std::string::npos ? "" : body.substr(colon + 1);
    const std::string ref = "reference " + Quote(reference);
    if (id.empty()) return error = ref + " has no id", nullptr;
    if (!current_) return error = ref + " cannot be resolved here", nullptr;
    auto it = current_->ids.find(id);
    if (it == current_->ids.end())
        return error = ref + ": no object " + Quote(id) + " in " +
                       (current_->isTemplate ? "the template" : "the file"),
               nullptr;
    GameObject* g = it->second;
    // Without a type part the result is the GameObject itself, which the parent step in Finish
    // relies on.
    if (colon == std::string::npos || type == "GameObject") return g;
    if (type == "Transform") return &g->transform();
    const TypeInfo* info = ComponentRegistry::Find(type);
    if (!info) return error = ref + ": unknown component type " + Quote(type), nullptr;
    // Takes the first component of the type or a derived one, in the object's own order; unlike in
    // ReadOverrides, several matches are no error.
    for (const auto& c : g->components())
        if (c->Type() && c->Type()->IsA(*info)) return c.get();
    return error = ref + ": object " + Quote(id) + " has no " + type + " component", nullptr;
}

// The order matters: parents are linked and measured, then fields are written, and only then does
// anything turn active. Errors do not stop it early; they add up, and the comparison with
// `errorsBefore` decides between keeping and destroying.
bool SceneFileReader::Finish(size_t errorsBefore) {
    for (const PendingParent& p : parents_) {
        current_ = p.scope;
        const std::string at = p.where + ", key \"parent\"";
        // Refusing ':' keeps components out, so what Resolve finds is a GameObject and the
        // static_cast below holds.
        if (!p.reference.is_string() || p.reference.get<std::string>().find(':') != std::string::npos) {
            Error(p.scope->file, at + ": a parent is an object reference \"#id\" or null, found " +
                                     DescribeJson(p.reference));
            continue;
        }
        Object* o = nullptr;
        std::string e;
        if (!ReadObjectReference(p.reference, o, *this, e)) {
            Error(p.scope->file, at + ": " + e);
            continue;
        }
        auto* parent = static_cast<GameObject*>(o);
        bool loop = false;
        int depth = 0;
        // Walks from the new parent to its root. If A is already under B, giving B the parent A
        // visits A, then B, and finds the loop; an object that is its own parent is found on the
        // first step. The walk is bounded, and a chain too long to check fully fails the depth
        // test instead.
        for (Transform* t = &parent->transform(); t && depth <= kMaxDepth; t = t->parent(), ++depth)
            if (t == &p.child->transform()) loop = true;
        if (loop) {
            Error(p.scope->file, at + ": parent " + DescribeJson(p.reference) + " would make a loop");
            continue;
        }
        if (depth > kMaxDepth) {
            Error(p.scope->file, at + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
            continue;
        }
        p.child->transform().SetParent(&parent->transform(), false);
    }
    // Parents given after their children can still build a chain too deep: measure every object's
    // depth once, remembering what was measured.
    std::unordered_map<const Transform*, int> depths;
    // The check above counts only the ancestors present at that moment. With C under B linked
    // first and B under A second, C grows deeper without being checked again, so depths are
    // measured here on the finished trees.
    for (const PendingParent& p : parents_) {
        std::vector<const Transform*> up;
        const Transform* t = &p.child->transform();
        int base = 0;
        for (; t; t = t->parent()) {
            if (auto it = depths.find(t); it != depths.end()) {
                base = it->second;
                break;
            }
            up.push_back(t);
            // Stopping early leaves the upper part of the chain uncounted, so depths stored from
            // it are too small. They are never used, because `base` is then over the limit and the
            // outer loop ends.
            if (up.size() > size_t(kMaxDepth) + 1) break;
        }
        // Numbers the chain from the top down. For C under B under A, `up` is C, B, A and the
        // depths become A 1, B 2, C 3. If B was measured earlier, `up` holds only C and counting
        // starts from 2.
        for (size_t i = up.size(); i-- > 0;) depths[up[i]] = ++base;
        if (base > kMaxDepth) {
            Error(p.scope->file, p.where + ", key \"parent\": objects nest deeper than " +
                                     std::to_string(kMaxDepth) + " levels");
            break;
        }
    }
    for (const PendingComponent& pc : pending_) {
        // Goes by the type's fields and not by the file's keys, so values are written in the
        // type's order. Fields the file does not mention are left as the component was created.
        for (const FieldInfo* f : pc.type->AllFields()) {
            auto it = pc.fields.find(f->name);
            if (it == pc.fields.end()) continue;
            const FieldValue& v = it->second;
            // Set for each field and not once per component, since a template copy can mix values
            // from the template with overrides from the outer file, and "#bus" may mean a
            // different object in each.
            current_ = v.scope;
            std::string e;
            if (!f->Read(*pc.component, v.value, *this, e))
                Error(v.file, v.where + ", field " + Quote(f->name) + ": " + e);
        }
    }
    current_ = nullptr;
    if (errors_.size() > errorsBefore) {
        // Nothing woke, so the objects go without lifecycle calls.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (Object* o = it->object.Get()) DestroyImmediate(o);
        made_.clear();
        return false;
    }
    // Children first, so each tree wakes once, when its root turns active.
    for (const Made& m : made_)
        if (m.object.Get() && m.g->transform().parent()) m.g->SetActive(m.active);
    for (const Made& m : made_)
        if (m.object.Get() && !m.g->transform().parent()) m.g->SetActive(m.active);
    return true;
}

}  // namespace trayek
