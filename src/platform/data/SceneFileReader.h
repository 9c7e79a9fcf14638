#pragma once
// Builds the objects of one scene or template document into a scene. First every object with its
// components (template instances expanded), then the parents, then every field in the order its
// component declares them (base fields first), so a reference "#id" / "#id:Type" may name any
// object of the file. Every error is collected; on any, whatever was made is destroyed before it
// ever woke, so a file either loads whole or leaves nothing behind.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Scene.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace trayek {

class Component;
class GameObject;
struct TypeInfo;

class SceneFileReader final : public LoadContext {
public:
    // Errors are appended to `errors` as whole lines naming the file ("content/scenes/X.json: ...").
    SceneFileReader(Scene scene, std::vector<std::string>& errors);

    bool ReadScene(const nlohmann::json& doc, const std::string& file);
    // A template: one root object. Returns the root, or none on any error.
    GameObject* ReadTemplate(const nlohmann::json& doc, const std::string& file);

    Object* Resolve(const std::string& reference, std::string& error) override;

    // Parses a file's text; false (with an error line) when it is not well-formed JSON.
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out,
                      std::vector<std::string>& errors);
    // The id of a template document's root (the object without a parent), or empty.
    static std::string TemplateRootId(const nlohmann::json& doc);

    static constexpr int kFormat = 1;
    // How deep objects may nest (walks of the hierarchy stay short and fast).
    static constexpr int kMaxDepth = 1000;

private:
    // The ids one file (or one template copy inside it) can name.
    struct Scope {
        std::string file;
        bool isTemplate = false;
        std::unordered_map<std::string, GameObject*> ids;
        std::unordered_map<std::string, size_t> index;  // id -> position in "objects"
    };
    struct Made {
        Ref<Object> object;
        GameObject* g = nullptr;
        bool active = true;
    };
    struct FieldValue {
        nlohmann::json value;
        Scope* scope = nullptr;  // where its references resolve
        std::string file;
        std::string where;  // `object "x", component T` or `object "x", override "#y:T"`
    };
    struct PendingComponent {
        Component* component = nullptr;
        const TypeInfo* type = nullptr;
        std::map<std::string, FieldValue> fields;
    };
    struct PendingParent {
        GameObject* child = nullptr;
        nlohmann::json reference;
        Scope* scope = nullptr;
        std::string where;
    };

    bool CheckDocument(const nlohmann::json& doc, const std::string& file);
    Scope& NewScope(const std::string& file, bool isTemplate);
    void ReadObjects(const nlohmann::json& objects, Scope& scope);
    GameObject* ReadPlain(const nlohmann::json& o, Scope& scope, const std::string& id);
    GameObject* ReadInstance(const nlohmann::json& o, Scope& scope, const std::string& id);
    void ReadComponents(const nlohmann::json& list, GameObject& g, Scope& scope, const std::string& where);
    // name, tag, layer, active, static, position, rotation, scale (whichever `o` has).
    void ReadObjectKeys(const nlohmann::json& o, GameObject& g, const std::string& file,
                        const std::string& where);
    void ReadOverrides(const nlohmann::json& overrides, Scope& inner, GameObject& root,
                       const std::string& rootId, const std::string& templateName, Scope& outer,
                       const std::string& id);
    bool Finish(size_t errorsBefore);
    void Error(const std::string& file, const std::string& text);

    Scene scene_;
    std::vector<std::string>& errors_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    Scope* current_ = nullptr;
    std::vector<Made> made_;
    std::unordered_map<const GameObject*, size_t> madeIndex_;
    std::vector<PendingComponent> pending_;
    std::unordered_map<const Component*, size_t> pendingIndex_;
    std::vector<PendingParent> parents_;
};

}  // namespace trayek
