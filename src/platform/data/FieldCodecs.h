#pragma once
// Field kinds a component may declare: bool, int, float, string, 2/3/4-vectors, rotations,
// colours, enums with registered names, arrays of these, object and component references,
// scene events, content files (AssetRef) and templates (TemplateRef).
#include "platform/data/AssetRef.h"
#include "platform/data/EnumNames.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/JsonFile.h"
#include "platform/data/TemplateRef.h"
#include "platform/engine/Color.h"

#include <limits>
#include <type_traits>
#include <typeindex>

namespace trayek {

struct LoadContext {
    // Resolves "#id" or "#id:Type" to an object or component of the file being read; returns
    // none and sets `error` when it names nothing.
    virtual Object* Resolve(const std::string& reference, std::string& error) = 0;
    virtual ~LoadContext() = default;
};

namespace detail {
inline std::string JsonKind(const nlohmann::json& j) { return j.type_name(); }
inline bool ReadFloats(const nlohmann::json& j, float* out, size_t n, std::string& error) {
    if (!j.is_array() || j.size() != n) {
        error = "expected an array of " + std::to_string(n) + " numbers, found " + JsonKind(j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            error = "expected a number at index " + std::to_string(i) + ", found " + JsonKind(j[i]);
            return false;
        }
        if (!JsonFloat(j[i], out[i], error)) {
            error += " at index " + std::to_string(i);
            return false;
        }
    }
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& v, LoadContext&, std::string& e) {
        if (!j.is_boolean()) return e = "expected a bool, found " + detail::JsonKind(j), false;
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v) { return v; }
    static void Remap(bool&, const RefRemap&) {}
};

template <>
struct FieldCodec<int> {
    static std::string Name() { return "int"; }
    static bool Read(const nlohmann::json& j, int& v, LoadContext&, std::string& e) {
        int64_t x = 0;
        if (!JsonInteger(j, INT32_MIN, INT32_MAX, x, e)) return false;
        v = int(x);
        return true;
    }
    static nlohmann::json Write(const int& v) { return v; }
    static void Remap(int&, const RefRemap&) {}
};

template <>
struct FieldCodec<float> {
    static std::string Name() { return "float"; }
    static bool Read(const nlohmann::json& j, float& v, LoadContext&, std::string& e) {
        if (!JsonFloat(j, v, e)) return false;
        return true;
    }
    static nlohmann::json Write(const float& v) { return v; }
    static void Remap(float&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& v, LoadContext&, std::string& e) {
        if (!j.is_string()) return e = "expected a string, found " + detail::JsonKind(j), false;
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static void Remap(std::string&, const RefRemap&) {}
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Name() { return "vector" + std::to_string(N); }
    static bool Read(const nlohmann::json& j, V& v, LoadContext&, std::string& e) {
        float f[4];
        if (!detail::ReadFloats(j, f, N, e)) return false;
        for (int i = 0; i < N; ++i) v[i] = f[i];
        return true;
    }
    static nlohmann::json Write(const V& v) {
        nlohmann::json j = nlohmann::json::array();
        for (int i = 0; i < N; ++i) j.push_back(v[i]);
        return j;
    }
    static void Remap(V&, const RefRemap&) {}
};

// A rotation: Euler degrees [x, y, z] or a quaternion {"quat": [x, y, z, w]}.
template <>
struct FieldCodec<glm::quat> {
    static std::string Name() { return "rotation"; }
    static bool Read(const nlohmann::json& j, glm::quat& v, LoadContext&, std::string& e);
    static nlohmann::json Write(const glm::quat& v);
    static void Remap(glm::quat&, const RefRemap&) {}
};

// A colour: [r, g, b] or [r, g, b, a], or "#rrggbb" / "#rrggbbaa". Channels are 0..1; red,
// green and blue may go above 1 (bright lights), alpha may not.
template <>
struct FieldCodec<Color> {
    static std::string Name() { return "colour"; }
    static bool Read(const nlohmann::json& j, Color& v, LoadContext&, std::string& e);
    static nlohmann::json Write(const Color& v);
    static void Remap(Color&, const RefRemap&) {}
};

// An enum value by its registered name ("Money") or its number.
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Names = EnumNames<E>;
    static std::string Name() { return Names::Registered() ? Names::TypeName() : "enum"; }
    static bool Read(const nlohmann::json& j, E& v, LoadContext&, std::string& e) {
        if (j.is_string()) {
            if (!Names::Registered()) return e = "this enum has no value names; use a number", false;
            if (Names::Parse(j.get<std::string>(), v)) return true;
            e = "unknown " + Names::TypeName() + " value \"" + j.get<std::string>() + "\" (one of";
            for (const auto& entry : Names::Entries()) e += " " + entry.first;
            e += ")";
            return false;
        }
        if (j.is_number_integer()) {
            using U = std::underlying_type_t<E>;
            int64_t x = 0;
            const int64_t lo = int64_t(std::numeric_limits<U>::min());
            const int64_t hi = std::numeric_limits<U>::max() > uint64_t(INT64_MAX)
                                   ? INT64_MAX
                                   : int64_t(std::numeric_limits<U>::max());
            if (!JsonInteger(j, lo, hi, x, e)) return false;
            E candidate = static_cast<E>(x);
            if (Names::Registered() && !Names::IsValue(candidate))
                return e = std::to_string(x) + " is not a " + Names::TypeName() + " value", false;
            v = candidate;
            return true;
        }
        return e = "expected a " + Name() + " name or number, found " + detail::JsonKind(j), false;
    }
    static nlohmann::json Write(const E& v) {
        if (const std::string* n = Names::Name(v)) return *n;
        return static_cast<int64_t>(v);
    }
    static void Remap(E&, const RefRemap&) {}
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return "array of " + FieldCodec<T>::Name(); }
    static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) return e = "expected an array, found " + detail::JsonKind(j), false;
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T x{};  // read into a value of its own: std::vector<bool> has no element references
            if (!FieldCodec<T>::Read(j[i], x, ctx, e)) {
                e = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
            out.push_back(std::move(x));
        }
        v = std::move(out);
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json j = nlohmann::json::array();
        for (const T& x : v) j.push_back(FieldCodec<T>::Write(x));
        return j;
    }
    static void Remap(std::vector<T>& v, const RefRemap& map) {
        for (T& x : v) FieldCodec<T>::Remap(x, map);
    }
};

bool ReadObjectReference(const nlohmann::json& j, Object*& out, LoadContext& ctx, std::string& e);
// "#id" for an object, "#id:Type" for a component; ids come from the scene being saved (see
// SceneFile::Save), else the object's name.
nlohmann::json WriteObjectReference(const Object* o);
namespace detail {
// While a scene is saved, the id each of its objects is written under (none: names are used).
void SetWriteIds(const std::unordered_map<const Object*, std::string>* ids);
// The component of `gameObject` that `matches`, or none (also when it is not a GameObject).
Object* FindComponentOf(Object* gameObject, bool (*matches)(Object*));
// How errors name a reference field's target type: "Vant_Door", "Transform", "GameObject".
std::string RefTargetName(std::type_index type);
}  // namespace detail

// A reference "#id" (a scene object) or "#id:Type" (a component), or null for none. A field that
// holds a component also takes "#id": the object's first component of the field's type.
template <typename T>
struct FieldCodec<Ref<T>> {
    static std::string Name() { return "reference"; }
    static bool Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx, std::string& e) {
        Object* o = nullptr;
        if (!ReadObjectReference(j, o, ctx, e)) return false;
        if (!o) {
            v = nullptr;
            return true;
        }
        T* t = dynamic_cast<T*>(o);
        if (!t)
            t = dynamic_cast<T*>(
                detail::FindComponentOf(o, [](Object* c) { return dynamic_cast<T*>(c) != nullptr; }));
        if (!t) {
            e = "reference \"" + j.get<std::string>() + "\" is not a " + detail::RefTargetName(typeid(T));
            return false;
        }
        v = Ref<T>(t);
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v) { return WriteObjectReference(v.Get()); }
    static void Remap(Ref<T>& v, const RefRemap& map) { RemapRef(v, map); }
};

// A content file: "textures/bus.png" (under content/), or null for none.
template <>
struct FieldCodec<AssetRef> {
    static std::string Name() { return "asset"; }
    static bool Read(const nlohmann::json& j, AssetRef& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const AssetRef& v);
    static void Remap(AssetRef&, const RefRemap&) {}
};

// A template by name: "Bus" (content/templates/Bus.json), or null for none.
template <>
struct FieldCodec<TemplateRef> {
    static std::string Name() { return "template"; }
    static bool Read(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const TemplateRef& v);
    static void Remap(TemplateRef&, const RefRemap&) {}
};

// A scene event: [{"target": "#id:Type", "operation": "Name", "argument": value}, ...]. The
// target must have the operation (an object target: one of its components, or "SetActive") and
// the argument must fit it; an "object" argument is a reference "#id" / "#id:Type".
template <>
struct FieldCodec<SceneEvent> {
    static std::string Name() { return "scene event"; }
    static bool Read(const nlohmann::json& j, SceneEvent& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const SceneEvent& v);
    static void Remap(SceneEvent& v, const RefRemap& map) {
        for (auto& c : v.calls) {
            RemapRef(c.target, map);
            if (auto* r = std::get_if<Ref<Object>>(&c.argument)) RemapRef(*r, map);
        }
    }
};

}  // namespace trayek
