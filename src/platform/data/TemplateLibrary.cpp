/*
 * Loads templates by name on demand and keeps each parsed document beside the prototype built from
 * it. Get and the scene reader both go through Document, which looks in a per-name cache first,
 * then takes text registered with AddSource or read from content, parses it and builds the
 * prototype into the template scene. An entry moves from Loading to Ready or Failed, and a request
 * that meets Loading comes from a template that reaches itself. The state lives in one
 * function-local static, which the reset hook empties.
 */
#include "platform/data/TemplateLibrary.h"

#include "platform/data/Content.h"
#include "platform/data/SceneFileReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <map>

namespace trayek {
namespace {

// A fresh entry starts as Loading, so a nested request during the first build finds it and reports
// the cycle instead of recursing.
enum class State { Loading, Ready, Failed };

struct Entry {
    State state = State::Loading;
    nlohmann::json doc;
    // Reads none once the prototype has been destroyed, which is how Document knows to build it
    // again.
    Ref<Object> prototype;
};

struct Library {
    std::map<std::string, Entry, std::less<>> entries;
    std::map<std::string, std::string, std::less<>> sources;
};

Library& L() {
    static Library lib;
    return lib;
}

std::string RelativePath(const std::string& name) { return "templates/" + name + ".json"; }

// Builds the prototype into the template scene; false with errors appended.
bool BuildPrototype(Entry& e, const std::string& file, std::vector<std::string>& errors) {
    SceneFileReader reader(TemplateScene(), errors);
    GameObject* root = reader.ReadTemplate(e.doc, file);
    e.prototype = Ref<Object>(root);
    return root != nullptr;
}

}  // namespace

TRAYEK_STATIC_RESET(TemplateLibrary) {
    L().entries.clear();
    L().sources.clear();
}

std::string TemplateLibrary::FileName(const std::string& name) {
    return Content::DisplayPath(RelativePath(name));
}

bool TemplateLibrary::Exists(const std::string& name) {
    if (!Content::IsSafeName(name)) return false;
    return L().sources.count(name) > 0 || Content::FileExists(RelativePath(name));
}

// Dropping the entry makes the next request parse the new text, even after an earlier failure. A
// document pointer handed out for the old entry dies with it.
void TemplateLibrary::AddSource(const std::string& name, std::string json) {
    L().sources[name] = std::move(json);
    L().entries.erase(name);
}

const nlohmann::json* TemplateLibrary::Document(const std::string& name, std::string& file,
                                                std::vector<std::string>& errors) {
    file = FileName(name);
    auto& entries = L().entries;
    if (auto it = entries.find(name); it != entries.end()) {
        Entry& e = it->second;
        switch (e.state) {
            case State::Loading:
                errors.push_back(file + ": the template contains a copy of itself");
                return nullptr;
            case State::Failed:
                // No line is added here: the attempt that failed has already reported its errors.
                return nullptr;
            case State::Ready:
                // Game code may have destroyed the prototype; build it again from the kept text.
                if (!e.prototype.Get()) {
                    e.state = State::Loading;
                    e.state = BuildPrototype(e, file, errors) ? State::Ready : State::Failed;
                }
                return e.state == State::Ready ? &e.doc : nullptr;
        }
    }
    // The entry goes in before the checks, so a bad name or a missing file is remembered as Failed
    // and not tried again until AddSource or a reset.
    Entry& e = entries[name];
    if (!Content::IsSafeName(name)) {
        errors.push_back(file + ": a template name may only use letters, digits, '_' and '-'");
        e.state = State::Failed;
        return nullptr;
    }
    std::string text;
    // Registered text wins over a content file of the same name.
    if (auto s = L().sources.find(name); s != L().sources.end()) {
        text = s->second;
    } else if (!Content::ReadFile(RelativePath(name), text)) {
        errors.push_back(file + ": no such file");
        e.state = State::Failed;
        return nullptr;
    }
    if (!SceneFileReader::Parse(text, file, e.doc, errors)) {
        e.state = State::Failed;
        return nullptr;
    }
    // `e` stays valid while the reader runs: std::map entries do not move.
    bool ok = BuildPrototype(e, file, errors);
    e.state = ok ? State::Ready : State::Failed;
    return ok ? &e.doc : nullptr;
}

GameObject* TemplateLibrary::Get(const std::string& name) {
    std::vector<std::string> errors;
    std::string file;
    const nlohmann::json* doc = Document(name, file, errors);
    for (const auto& line : errors) Log::Error("{}", line);
    if (!doc) return nullptr;
    return static_cast<GameObject*>(L().entries[name].prototype.Get());
}

GameObject* TemplateLibrary::Instantiate(const std::string& name, const glm::vec3& position,
                                         const glm::quat& rotation, Transform* parent) {
    GameObject* proto = Get(name);
    if (!proto) return nullptr;
    return &trayek::Instantiate(*proto, position, rotation, parent);
}

}  // namespace trayek
