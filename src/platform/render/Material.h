#pragma once
// How a surface is drawn: a shader name, the main colour and texture (with offset and scale on
// the texture sheet), an emission colour, transparency and any named values the shader reads
// ("_TintColor", "_AtmosphereThickness"). Materials are shared by pointer: every renderer that
// holds one draws with its current values. Named materials are shared across scenes.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Color.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trayek {

class Material {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    std::string name;
    std::string shader = "Standard";
    Color color = Color::white;            // "_Color"
    std::shared_ptr<Texture> mainTexture;  // "_MainTex"
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    Color emissionColor = Color::black;  // "_EmissionColor"
    bool transparent = false;
    int renderQueue = -1;  // -1: by `transparent`

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    // Draw order: lower first; opaque 2000, transparent 3000 unless set.
    int RenderQueue() const {
        return renderQueue >= 0 ? renderQueue : transparent ? kTransparentQueue : kOpaqueQueue;
    }
    bool IsTransparent() const { return RenderQueue() >= 2500; }

    // Named values. "_Color", "_EmissionColor" and "_MainTex" are the fields above. Reading a
    // value never set gives 0, a clear colour, or no texture.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const glm::vec2& offset);  // "_MainTex" only
    glm::vec2 GetTextureOffset(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const {
        return textures_;
    }

    // A copy of its own for one renderer ("name (Instance)").
    static std::shared_ptr<Material> Instantiate(const Material& original);
    bool isInstance() const { return isInstance_; }

    // The shared material of that name, made (white) on first use.
    static std::shared_ptr<Material> Named(const std::string& name);
    static std::shared_ptr<Material> Find(const std::string& name);  // null when none has the name

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
    bool isInstance_ = false;
};

// A material in a scene file: a name (the shared named material), or an object
// {"name", "shader", "color", "mainTexture", "mainTextureOffset", "mainTextureScale",
// "emissionColor", "transparent", "renderQueue", "floats": {..}, "colors": {..}} whose given keys
// are set on the named material (with "name") or on a new one of its own; null for none.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::string Name() { return "material"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const std::shared_ptr<Material>& v);
    static void Remap(std::shared_ptr<Material>&, const RefRemap&) {}
};

}  // namespace trayek
