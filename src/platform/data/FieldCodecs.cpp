/*
 * Turns scene-file JSON into component field values and back for the field kinds too involved for
 * the header: rotations, colours, references, scene events, assets and templates. A read checks
 * the JSON's shape first, then its content, returns false with a reason in `e` on failure, and
 * assigns the field near the end. References go through ReadObjectReference, which asks the
 * LoadContext to resolve the text, and come back out through WriteObjectReference. That writer
 * depends on a shared id table, which has to be set before a scene is written and cleared
 * afterwards. Scene events build on both, and also match each action against the operations its
 * target offers.
 */
#include "platform/data/FieldCodecs.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Content.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

namespace trayek {

// Accepts two forms. An object must hold exactly one key, "quat", so a misspelt or additional key
// is an error rather than ignored; anything else is read as three Euler angles.
bool FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& v, LoadContext&, std::string& e) {
    if (j.is_object()) {
        auto it = j.find("quat");
        if (it == j.end() || j.size() != 1)
            return e = "a rotation object must be {\"quat\": [x, y, z, w]}", false;
        float f[4];
        if (!detail::ReadFloats(*it, f, 4, e)) return false;
        // The constructor takes w first while the file stores it last, so [0, 0, 0, 1] becomes w =
        // 1, the identity rotation.
        glm::quat q(f[3], f[0], f[1], f[2]);
        const float len = glm::length(q);
        // Checked before the division below, which would otherwise give infinities or NaN. A
        // longer quaternion is scaled: [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1].
        if (len < 1e-6f) return e = "a rotation quaternion must not be zero", false;
        // A unit quaternion is kept bit for bit, so saved rotations read back unchanged.
        v = std::abs(len - 1.0f) < 1e-6f ? q : q / len;
        return true;
    }
    float f[3];
    if (!detail::ReadFloats(j, f, 3, e)) {
        // Puts both accepted forms in front of the detail from ReadFloats, since the JSON may have
        // been meant as either.
        e = "a rotation is Euler degrees [x, y, z] or {\"quat\": [x, y, z, w]}: " + e;
        return false;
    }
    v = Mathf::Euler(glm::vec3(f[0], f[1], f[2]));
    return true;
}

// Written as a quaternion, not as Euler degrees, so reading it back needs no angle conversion.
nlohmann::json FieldCodec<glm::quat>::Write(const glm::quat& v) { return {{"quat", {v.x, v.y, v.z, v.w}}}; }

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext&, std::string& e) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The leading # is tested here so that other text the HTML parser might take, such as a
        // colour name, is refused.
        if (!s.empty() && s[0] == '#' && Color::TryParseHtml(s, v)) return true;
        return e = "a colour text must be \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"", false;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return e = "expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\", found " + detail::JsonKind(j),
               false;
    // Alpha starts at 1 because a three-value array fills just the first three entries: [1, 0, 0]
    // reads as opaque red.
    float ch[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, ch, j.size(), e)) return false;
    // Above 1 is allowed: light colours may be brighter than white.
    for (size_t i = 0; i < j.size(); ++i)
        if (!(ch[i] >= 0.0f) || (i == 3 && ch[i] > 1.0f))
            return e = "colour channels are 0..1 (alpha at most 1), found " + DescribeJson(j[i]) +
                       " at index " + std::to_string(i),
                   false;
    v = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

nlohmann::json FieldCodec<Color>::Write(const Color& v) {
    // Alpha is left out when it is exactly 1, which Read fills in again, so both array lengths
    // come back as the same colour.
    if (v.a == 1.0f) return {v.r, v.g, v.b};
    return {v.r, v.g, v.b, v.a};
}

// A null reference is a success with `out` set to none, while an unresolved one is a failure that
// also leaves `out` none. Callers must therefore test the return value, not the pointer.
bool ReadObjectReference(const nlohmann::json& j, Object*& out, LoadContext& ctx, std::string& e) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string())
        return e = "expected a reference \"#id\" or \"#id:Type\", found " + detail::JsonKind(j), false;
    const std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#') return e = "reference \"" + s + "\" must start with #", false;
    out = ctx.Resolve(s, e);
    return out != nullptr;
}

namespace {
// Borrowed from whoever called SetWriteIds, neither copied nor freed here, so the map must outlive
// the writing. It is one plain global, so two saves cannot run at the same time with different
// ids.
const std::unordered_map<const Object*, std::string>* writeIds = nullptr;

std::string ComponentTypeName(const Component& c) {
    // Transform is named before the type information is consulted, so its references read
    // "#id:Transform" whatever Type() returns.
    if (dynamic_cast<const Transform*>(&c)) return "Transform";
    const TypeInfo* t = c.Type();
    return t ? t->name : std::string("Component");
}
}  // namespace

namespace detail {
// Pass the map before writing and null once done; a pointer left behind would be used by the next
// write.
void SetWriteIds(const std::unordered_map<const Object*, std::string>* ids) { writeIds = ids; }

// The transform is tried before the component list, and the first match in list order wins. A null
// or non-GameObject argument gives none, because the cast yields null for both.
Object* FindComponentOf(Object* gameObject, bool (*matches)(Object*)) {
    auto* g = dynamic_cast<GameObject*>(gameObject);
    if (!g) return nullptr;
    if (matches(&g->transform())) return &g->transform();
    for (const auto& c : g->components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

// The engine's base types are named directly; other types get the name they are registered under.
std::string RefTargetName(std::type_index type) {
    if (type == typeid(GameObject)) return "GameObject";
    if (type == typeid(Transform)) return "Transform";
    if (type == typeid(Component)) return "component";
    if (type == typeid(Object)) return "object";
    if (const TypeInfo* t = ComponentRegistry::Find(type)) return t->name;
    return "the field's type";
}
}  // namespace detail

// A component is written through its owner: a Vant_Door on an object with id "gate" becomes
// "#gate:Vant_Door", and the object itself "#gate". Without an id table the object's name takes
// the id's place, which identifies the object just as far as names are unique.
nlohmann::json WriteObjectReference(const Object* o) {
    if (!o) return nullptr;
    const GameObject* g = dynamic_cast<const GameObject*>(o);
    const Component* c = dynamic_cast<const Component*>(o);
    if (c) g = &c->gameObject();
    if (!g) return nullptr;
    std::string id = g->name;
    if (writeIds) {
        // The table is keyed by the GameObject's address, also for component references. An object
        // missing from it has no id in the file, so the reference is logged and dropped while the
        // save carries on.
        auto it = writeIds->find(g);
        if (it == writeIds->end()) {
            Log::Error("Saving a reference to \"{}\", which is outside the saved scene: written as none",
                       g->name);
            return nullptr;
        }
        id = it->second;
    }
    return c ? "#" + id + ":" + ComponentTypeName(*c) : "#" + id;
}

namespace {
// Reads a scene event action's argument as the operation's argument kind wants it.
bool ReadArgument(const nlohmann::json& arg, const std::string& argType, Value& out, LoadContext& ctx,
                  std::string& e) {
    if (arg.is_null()) {
        out = {};
        return true;
    }
    // With no argument kind known, text starting with # is taken as a reference. An operation that
    // declares a string keeps "#5" as plain text, because `argType` is then not empty.
    if (argType == "object" || (argType.empty() && arg.is_string() && !arg.get<std::string>().empty() &&
                                arg.get<std::string>()[0] == '#')) {
        Object* o = nullptr;
        if (!ReadObjectReference(arg, o, ctx, e)) return false;
        out = Ref<Object>(o);
        return true;
    }
    if (arg.is_boolean())
        out = arg.get<bool>();
    else if (arg.is_number_integer()) {
        // Read wide and then range-checked, so 3000000000 is refused instead of wrapping to a
        // negative int.
        int64_t x = 0;
        if (!JsonInteger(arg, INT32_MIN, INT32_MAX, x, e)) return false;
        out = int(x);
    } else if (arg.is_number()) {
        // 3 is stored as an int and 3.0 as a float; whether the operation takes that kind is
        // decided later by CheckOperation.
        float f = 0;
        if (!JsonFloat(arg, f, e)) return false;
        out = f;
    } else if (arg.is_string())
        out = arg.get<std::string>();
    else
        return e = "the argument must be a bool, number, string or reference, found " + detail::JsonKind(arg),
               false;
    return true;
}

std::string ArgKind(const Value& v) {
    // The case numbers are positions in the Value variant, so changing the order of its
    // alternatives means changing these cases too.
    switch (v.index()) {
        case 0:
            return "none";
        case 1:
            return "a bool";
        case 2:
            return "a whole number";
        case 3:
            return "a number";
        case 4:
            return "a string";
        default:
            return "an object";
    }
}

// Checks that the operation fits the argument; `e` says why not.
bool CheckOperation(const OperationInfo* op, const RoutineInfo* routine, const std::string& owner,
                    const std::string& name, const Value& argument, std::string& e) {
    if (op) {
        // The operation's own predicate decides; the lines after it just pick the wording of the
        // error.
        if (op->accepts && op->accepts(argument)) return true;
        if (op->argCount == 0)
            return e = "operation \"" + name + "\" of " + owner + " takes no argument", false;
        return e = "operation \"" + name + "\" of " + owner + " takes " +
                   (op->argType == "int" ? "a whole number" : "a " + op->argType) + ", found " +
                   ArgKind(argument),
               false;
    }
    // Reached when no operation matched. A sequence can be started by an event too, but without an
    // argument.
    if (routine) {
        if (!HasValue(argument)) return true;
        return e = "sequence \"" + name + "\" of " + owner + " takes no argument", false;
    }
    return e = owner + " has no operation \"" + name + "\"", false;
}
}  // namespace

bool FieldCodec<SceneEvent>::Read(const nlohmann::json& j, SceneEvent& v, LoadContext& ctx, std::string& e) {
    if (!j.is_array()) return e = "a scene event is an array of actions, found " + detail::JsonKind(j), false;
    // Actions gather in a local list that replaces the event's calls at the end, so an error in a
    // later action leaves the field as it was.
    std::vector<PersistentCall> calls;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& a = j[i];
        const std::string where = "action " + std::to_string(i) + ": ";
        if (!a.is_object()) return e = where + "expected an object, found " + detail::JsonKind(a), false;
        // Unknown keys are refused because "argument" is optional: a misspelt "arguments" would
        // otherwise pass as an action without one.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                return e = where + "unknown key \"" + it.key() + "\"", false;
        if (!a.contains("target") || !a.contains("operation") || !a["operation"].is_string())
            return e = where + "needs a \"target\" and an \"operation\" name", false;
        PersistentCall call;
        Object* target = nullptr;
        if (!ReadObjectReference(a["target"], target, ctx, e)) return e = where + "target: " + e, false;
        // ReadObjectReference accepts null, so an action's target needs this check of its own.
        if (!target) return e = where + "the target must not be null", false;
        call.target = Ref<Object>(target);
        call.operation = a["operation"].get<std::string>();

        // Find what the action will call, to read the argument as it wants and check it fits.
        const OperationInfo* op = nullptr;
        const RoutineInfo* routine = nullptr;
        std::string owner;
        bool setActive = false;
        if (auto* c = dynamic_cast<Component*>(target)) {
            const TypeInfo* t = c->Type();
            owner = ComponentTypeName(*c);
            if (t) {
                op = t->FindOperation(call.operation);
                // An operation takes precedence over a sequence of the same name.
                if (!op) routine = t->FindRoutine(call.operation);
            }
        } else if (auto* g = dynamic_cast<GameObject*>(target)) {
            owner = "object \"" + g->name + "\"";
            // SetActive belongs to the object itself and is matched before its components, so a
            // component operation of that name has to be targeted through the component.
            if (call.operation == "SetActive") {
                setActive = true;
            } else {
                // The first component that has the name wins, so component order matters when two
                // share an operation name. `owner` stays the object, and errors name it rather
                // than the component.
                for (const auto& comp : g->components()) {
                    if (const TypeInfo* t = comp->Type()) {
                        op = t->FindOperation(call.operation);
                        if (!op) routine = t->FindRoutine(call.operation);
                        if (op || routine) break;
                    }
                }
                if (!op && !routine)
                    return e = where + "no component of " + owner + " has an operation \"" + call.operation +
                               "\"",
                           false;
            }
        }
        // Empty for a sequence or an unknown operation, which makes ReadArgument go by the JSON
        // value alone.
        const std::string argType = setActive ? "bool" : op ? op->argType : "";
        if (a.contains("argument")) {
            if (!ReadArgument(a["argument"], argType, call.argument, ctx, e))
                return e = where + "argument: " + e, false;
        }
        if (setActive) {
            // SetActive has no OperationInfo to ask, so its argument is checked here. Leaving the
            // argument out fails as well, with "found none".
            if (!std::holds_alternative<bool>(call.argument))
                return e = where + "SetActive takes a bool, found " + ArgKind(call.argument), false;
        } else if (!CheckOperation(op, routine, owner, call.operation, call.argument, e)) {
            return e = where + e, false;
        }
        calls.push_back(std::move(call));
    }
    // The calls keep the operation by name; the lookups above serve to report mistakes at load
    // time.
    v.calls = std::move(calls);
    return true;
}

nlohmann::json FieldCodec<SceneEvent>::Write(const SceneEvent& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : v.calls) {
        nlohmann::json a{{"target", WriteObjectReference(c.target.Get())}, {"operation", c.operation}};
        std::visit(
            [&](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                // No argument means no "argument" key, which Read turns back into an empty value.
                // The branch must be `if constexpr`, since JSON has no conversion from monostate.
                if constexpr (std::is_same_v<X, std::monostate>) {
                } else if constexpr (std::is_same_v<X, Ref<Object>>) {
                    a["argument"] = WriteObjectReference(x.Get());
                } else {
                    a["argument"] = x;
                }
            },
            c.argument);
        out.push_back(a);
    }
    return out;
}

bool FieldCodec<AssetRef>::Read(const nlohmann::json& j, AssetRef& v, LoadContext&, std::string& e) {
    if (j.is_null()) {
        v = AssetRef();
        return true;
    }
    if (!j.is_string()) return e = "expected a content path, found " + detail::JsonKind(j), false;
    const std::string path = j.get<std::string>();
    std::string why;
    // The path is checked before the disk is asked about it, so a path leading out of the content
    // folder is not even probed. A missing file fails the load here rather than at first use.
    if (!Content::IsSafeRelativePath(path, why)) return e = "asset \"" + path + "\": " + why, false;
    if (!Content::FileExists(path)) return e = "asset \"" + path + "\" not found in content/", false;
    v = AssetRef(path);
    return true;
}

nlohmann::json FieldCodec<AssetRef>::Write(const AssetRef& v) {
    if (!v.IsSet()) return nullptr;
    return v.path;
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& v, LoadContext&, std::string& e) {
    if (j.is_null()) {
        v = TemplateRef();
        return true;
    }
    if (!j.is_string()) return e = "expected a template name, found " + detail::JsonKind(j), false;
    const std::string name = j.get<std::string>();
    // The name becomes part of a file name, so its characters are checked before Exists looks for
    // it. The template object itself is fetched later, by TemplateRef::Get.
    if (!Content::IsSafeName(name))
        return e = "template name \"" + name + "\" may only use letters, digits, '_' and '-'", false;
    if (!TemplateLibrary::Exists(name))
        return e = "no template \"" + name + "\" (" + TemplateLibrary::FileName(name) + ")", false;
    v = TemplateRef(name);
    return true;
}

nlohmann::json FieldCodec<TemplateRef>::Write(const TemplateRef& v) {
    if (!v.IsSet()) return nullptr;
    return v.name;
}

std::string AssetRef::FullPath() const { return IsSet() ? Content::Path(path) : std::string(); }

// Looks the template up on first use and remembers it. If the remembered object is gone, or the
// library returned none, the next call asks the library again.
GameObject* TemplateRef::Get() const {
    if (!IsSet()) return nullptr;
    if (auto* g = static_cast<GameObject*>(prototype_.Get())) return g;
    GameObject* g = TemplateLibrary::Get(name);
    prototype_ = Ref<Object>(g);
    return g;
}

}  // namespace trayek
