#include "platform/data/FieldCodecs.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"

namespace trayek {

bool FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& v, LoadContext&, std::string& e) {
    if (j.is_object()) {
        auto it = j.find("quat");
        if (it == j.end() || j.size() != 1) return e = "a rotation object must be {\"quat\": [x, y, z, w]}", false;
        float f[4];
        if (!detail::ReadFloats(*it, f, 4, e)) return false;
        glm::quat q(f[3], f[0], f[1], f[2]);
        if (glm::length(q) < 1e-6f) return e = "a rotation quaternion must not be zero", false;
        v = glm::normalize(q);
        return true;
    }
    float f[3];
    if (!detail::ReadFloats(j, f, 3, e)) {
        e = "a rotation is Euler degrees [x, y, z] or {\"quat\": [x, y, z, w]}: " + e;
        return false;
    }
    v = Mathf::Euler(glm::vec3(f[0], f[1], f[2]));
    return true;
}

nlohmann::json FieldCodec<glm::quat>::Write(const glm::quat& v) { return {{"quat", {v.x, v.y, v.z, v.w}}}; }

bool ReadObjectReference(const nlohmann::json& j, Object*& out, LoadContext& ctx, std::string& e) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return e = "expected a reference \"#id\" or \"#id:Type\", found " + detail::JsonKind(j), false;
    const std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#') return e = "reference \"" + s + "\" must start with #", false;
    out = ctx.Resolve(s, e);
    return out != nullptr;
}

nlohmann::json WriteObjectReference(const Object* o) {
    if (!o) return nullptr;
    return "#" + o->name;
}

bool FieldCodec<SceneEvent>::Read(const nlohmann::json& j, SceneEvent& v, LoadContext& ctx, std::string& e) {
    if (!j.is_array()) return e = "a scene event is an array of actions, found " + detail::JsonKind(j), false;
    std::vector<PersistentCall> calls;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& a = j[i];
        std::string where = "action " + std::to_string(i) + ": ";
        if (!a.is_object()) return e = where + "expected an object", false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                return e = where + "unknown key \"" + it.key() + "\"", false;
        if (!a.contains("target") || !a.contains("operation") || !a["operation"].is_string())
            return e = where + "needs \"target\" and \"operation\"", false;
        PersistentCall call;
        Object* target = nullptr;
        if (!ReadObjectReference(a["target"], target, ctx, e)) return e = where + e, false;
        if (!target) return e = where + "target must not be null", false;
        call.target = Ref<Object>(target);
        call.operation = a["operation"].get<std::string>();
        if (a.contains("argument")) {
            const auto& arg = a["argument"];
            if (arg.is_boolean())
                call.argument = arg.get<bool>();
            else if (arg.is_number_integer())
                call.argument = arg.get<int>();
            else if (arg.is_number())
                call.argument = arg.get<float>();
            else if (arg.is_string() && !arg.get<std::string>().empty() && arg.get<std::string>()[0] == '#') {
                Object* o = nullptr;
                if (!ReadObjectReference(arg, o, ctx, e)) return e = where + "argument: " + e, false;
                call.argument = Ref<Object>(o);
            } else if (arg.is_string())
                call.argument = arg.get<std::string>();
            else if (!arg.is_null())
                return e = where + "argument must be a bool, number, string or reference", false;
        }
        calls.push_back(std::move(call));
    }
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

}  // namespace trayek
