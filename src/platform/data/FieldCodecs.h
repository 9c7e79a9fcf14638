#pragma once
// Field kinds a component may declare: bool, int, float, string, 2/3/4-vectors, rotations,
// arrays of these, object and component references and scene events.
#include "platform/data/FieldCodec.h"

#include <type_traits>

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
        out[i] = j[i].get<float>();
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
        if (!j.is_number_integer()) return e = "expected a whole number, found " + detail::JsonKind(j), false;
        auto x = j.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) return e = "whole number out of range", false;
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
        if (!j.is_number()) return e = "expected a number, found " + detail::JsonKind(j), false;
        v = j.get<float>();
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

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return "array of " + FieldCodec<T>::Name(); }
    static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) return e = "expected an array, found " + detail::JsonKind(j), false;
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::Read(j[i], out[i], ctx, e)) {
                e = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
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
nlohmann::json WriteObjectReference(const Object* o);

// A reference "#id" (a scene object) or "#id:Type" (a component), or null for none.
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
        if (!t) return e = "reference " + j.get<std::string>() + " is not of the field's type", false;
        v = Ref<T>(t);
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v) { return WriteObjectReference(v.Get()); }
    static void Remap(Ref<T>& v, const RefRemap& map) { RemapRef(v, map); }
};

// A scene event: [{"target": "#id:Type", "operation": "Name", "argument": value}, ...]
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
