/*
 * Stores a material's named values and moves materials to and from JSON. The setters and getters
 * send "_Color", "_EmissionColor" and "_MainTex" to plain members and other names to small lists.
 * A map from name to shared pointer lets separate callers hold the same Material. The codec reads
 * a string as such a name and an object as keys to apply through ReadInto; Write emits the name
 * when the map holds that very material, and an object otherwise.
 */
#include "platform/render/Material.h"

#include "platform/engine/Engine.h"

#include <map>

namespace trayek {

namespace {
// Holds a share of each named material, so one keeps its values even while no renderer uses it.
Static<std::map<std::string, std::shared_ptr<Material>, std::less<>>> named;

// The result points into the vector, and a later append may move the entries, so use it before the
// list grows.
template <typename T>
T* FindIn(std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}
template <typename T>
const T* FindIn(const std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (const auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}
// Replaces in place or appends, so a key set through here occurs once in its list.
template <typename T>
void SetIn(std::vector<std::pair<std::string, T>>& list, std::string_view key, T value) {
    if (T* v = FindIn(list, key))
        *v = std::move(value);
    else
        list.emplace_back(std::string(key), std::move(value));
}
}  // namespace

void Material::SetFloat(std::string_view p, float value) { SetIn(floats_, p, value); }

float Material::GetFloat(std::string_view p) const {
    const float* v = FindIn(floats_, p);
    return v ? *v : 0.0f;
}

// The built-in names must be caught before the list: GetColor looks at the members first, so a
// "_Color" entry in colors_ could not be read back.
void Material::SetColor(std::string_view p, const Color& value) {
    if (p == "_Color")
        color = value;
    else if (p == "_EmissionColor")
        emissionColor = value;
    else
        SetIn(colors_, p, value);
}

Color Material::GetColor(std::string_view p) const {
    if (p == "_Color") return color;
    if (p == "_EmissionColor") return emissionColor;
    const Color* v = FindIn(colors_, p);
    return v ? *v : Color::clear;
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> texture) {
    if (p == "_MainTex")
        mainTexture = std::move(texture);
    else
        SetIn(textures_, p, std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
    if (p == "_MainTex") return mainTexture;
    const auto* v = FindIn(textures_, p);
    return v ? *v : nullptr;
}

void Material::SetTextureOffset(std::string_view p, const glm::vec2& offset) {
    if (p == "_MainTex") mainTextureOffset = offset;
}

glm::vec2 Material::GetTextureOffset(std::string_view p) const {
    return p == "_MainTex" ? mainTextureOffset : glm::vec2(0.0f);
}

// The three built-in names count as present even when mainTexture is null. A listed name counts
// once it has been set, even to 0 or to a null texture.
bool Material::HasProperty(std::string_view p) const {
    return p == "_Color" || p == "_EmissionColor" || p == "_MainTex" || FindIn(floats_, p) ||
           FindIn(colors_, p) || FindIn(textures_, p);
}

// The copy has its own values but shares the textures, which are held by pointer. It is not
// entered in the map. Copying an instance keeps its name, so the suffix is not added twice.
std::shared_ptr<Material> Material::Instantiate(const Material& original) {
    auto m = std::make_shared<Material>(original);
    if (!original.isInstance_) m->name = original.name + " (Instance)";
    m->isInstance_ = true;
    return m;
}

std::shared_ptr<Material> Material::Named(const std::string& name) {
    // For a new name, operator[] inserts a null slot, which the next step fills; holding a
    // reference makes that one lookup.
    auto& slot = named[name];
    if (!slot) slot = std::make_shared<Material>(name);
    return slot;
}

std::shared_ptr<Material> Material::Find(const std::string& name) {
    // Uses find rather than operator[], so asking for an unknown name adds no entry.
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
}

namespace {
// Applies the keys one at a time and stops at the first bad one, by which time earlier keys are
// already written to m. The caller must therefore pass a material it can throw away. Values whose
// keys are absent stay as they were.
bool ReadInto(const nlohmann::json& j, Material& m, LoadContext& ctx, std::string& e) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        bool ok = true;
        if (k == "name") {
            continue;  // chose the material
        } else if (k == "shader") {
            ok = FieldCodec<std::string>::Read(v, m.shader, ctx, e);
        } else if (k == "color") {
            ok = FieldCodec<Color>::Read(v, m.color, ctx, e);
        } else if (k == "emissionColor") {
            ok = FieldCodec<Color>::Read(v, m.emissionColor, ctx, e);
        } else if (k == "mainTexture") {
            ok = FieldCodec<std::shared_ptr<Texture>>::Read(v, m.mainTexture, ctx, e);
        } else if (k == "mainTextureOffset") {
            ok = FieldCodec<glm::vec2>::Read(v, m.mainTextureOffset, ctx, e);
        } else if (k == "mainTextureScale") {
            ok = FieldCodec<glm::vec2>::Read(v, m.mainTextureScale, ctx, e);
        } else if (k == "transparent") {
            ok = FieldCodec<bool>::Read(v, m.transparent, ctx, e);
        } else if (k == "renderQueue") {
            ok = FieldCodec<int>::Read(v, m.renderQueue, ctx, e);
        } else if (k == "floats" || k == "colors") {
            if (!v.is_object()) return e = "material \"" + k + "\" must be an object of named values", false;
            for (auto p = v.begin(); p != v.end() && ok; ++p) {
                if (k == "floats") {
                    float f = 0;
                    ok = FieldCodec<float>::Read(p.value(), f, ctx, e);
                    if (ok) m.SetFloat(p.key(), f);
                } else {
                    Color c;
                    ok = FieldCodec<Color>::Read(p.value(), c, ctx, e);
                    // SetColor sends a "_Color" found here to the color member. nlohmann::json
                    // sorts object keys by default, so "color" is applied before "colors", and the
                    // entry here wins when both are given.
                    if (ok) m.SetColor(p.key(), c);
                }
                // Names the inner key in the message: a bad "_Glow" under "floats" ends up as
                // "material floats._Glow: " and the codec's own text.
                if (!ok) e = k + "." + p.key() + ": " + e;
            }
            if (!ok) return e = "material " + e, false;
            continue;
        } else {
            // An unknown key fails the read, so a misspelt one is reported instead of being
            // dropped.
            e = "unknown material key \"" + k + "\"";
            return false;
        }
        if (!ok) {
            e = "material \"" + k + "\": " + e;
            return false;
        }
    }
    return true;
}
}  // namespace

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& v,
                                                 LoadContext& ctx, std::string& e) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (j.is_string()) {
        if (j.get<std::string>().empty()) return e = "a material name must not be empty", false;
        v = Material::Named(j.get<std::string>());
        return true;
    }
    if (!j.is_object()) return e = "a material is a name or an object, found " + detail::JsonKind(j), false;
    // Built apart from v, which is assigned only on success, so a failed read leaves the caller's
    // pointer alone.
    std::shared_ptr<Material> m;
    auto name = j.find("name");
    if (name != j.end()) {
        if (!name->is_string() || name->get<std::string>().empty())
            return e = "material \"name\" must be a non-empty string", false;
        // Checked on a copy first, so a bad key leaves the shared material as it was.
        Material trial = *Material::Named(name->get<std::string>());
        if (!ReadInto(j, trial, ctx, e)) return false;
        // Assigned through the pointer, not swapped for a new object: whoever already holds this
        // material sees the new values.
        m = Material::Named(name->get<std::string>());
        *m = trial;
    } else {
        m = std::make_shared<Material>();
        if (!ReadInto(j, *m, ctx, e)) return false;
    }
    v = std::move(m);
    return true;
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    // Comparing pointers matters: a private material may carry a name that the map gives to
    // another one, and writing only the name would bring back that other material.
    if (!v->name.empty() && Material::Find(v->name) == v) return v->name;
    // No "name" key is written, so reading this object makes a separate material and leaves the
    // named ones untouched.
    nlohmann::json j = {{"shader", v->shader},
                        {"color", FieldCodec<Color>::Write(v->color)},
                        {"emissionColor", FieldCodec<Color>::Write(v->emissionColor)},
                        {"mainTexture", FieldCodec<std::shared_ptr<Texture>>::Write(v->mainTexture)},
                        {"mainTextureOffset", FieldCodec<glm::vec2>::Write(v->mainTextureOffset)},
                        {"mainTextureScale", FieldCodec<glm::vec2>::Write(v->mainTextureScale)},
                        {"transparent", v->transparent},
                        {"renderQueue", v->renderQueue}};
    nlohmann::json floats = nlohmann::json::object(), colors = nlohmann::json::object();
    for (const auto& [k, f] : v->floats()) floats[k] = f;
    for (const auto& [k, c] : v->colors()) colors[k] = FieldCodec<Color>::Write(c);
    j["floats"] = floats;
    j["colors"] = colors;
    return j;
}

}  // namespace trayek
