#pragma once
// A colour ramp over 0..1 made of colour keys and alpha keys, evaluated separately and joined.
// Keys are kept sorted by time; between keys the ramp blends (or holds the earlier key in Fixed
// mode), and outside them it holds the nearest key. Scene files write
// {"colorKeys": [{"color": [r, g, b], "time": t}], "alphaKeys": [{"alpha": a, "time": t}], "mode": "Blend"}.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Color.h"

#include <vector>

namespace trayek {

struct GradientColorKey {
    Color color;
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    GradientMode mode = GradientMode::Blend;

    Gradient();  // white, opaque
    // Replaces both key lists; keys are sorted by time (equal times keep their order).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

template <>
struct FieldCodec<Gradient> {
    static std::string Name() { return "gradient"; }
    static bool Read(const nlohmann::json& j, Gradient& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const Gradient& v);
    static void Remap(Gradient&, const RefRemap&) {}
};

}  // namespace trayek
