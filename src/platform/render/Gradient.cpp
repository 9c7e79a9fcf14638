/*
 * Evaluates a colour ramp from two separate key lists and converts it to and from JSON. SetKeys
 * sorts both lists, and Locate depends on that order to find the key and blend factor that
 * Evaluate applies, first to colour and then to alpha. Read gathers keys in whatever order the
 * JSON gives them and hands them to SetKeys, so loaded gradients obey the same ordering.
 */
#include "platform/render/Gradient.h"

#include "platform/data/JsonFile.h"

#include <algorithm>

namespace trayek {

Gradient::Gradient() : colorKeys_{{Color::white, 0}, {Color::white, 1}}, alphaKeys_{{1, 0}, {1, 1}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stability matters for keys sharing a time: their given order decides which colour is reached
    // first, which makes a hard step in the ramp possible.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
// Index of the last key at or before t and the blend factor toward the next one.
template <typename K>
void Locate(const std::vector<K>& keys, float t, GradientMode mode, size_t& i, float& f) {
    i = 0;
    f = 0;
    // Index 0 is also what an empty list gives, so the caller must check for keys before indexing.
    if (keys.empty() || t <= keys.front().time) return;
    if (t >= keys.back().time) {
        i = keys.size() - 1;
        return;
    }
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    // Times at or past the last key have already returned, so a next key exists here. For keys at
    // 0.2 and 0.6, a time of 0.3 gives f = 0.1 / 0.4 = 0.25; in Fixed mode f stays 0 and the
    // earlier key holds.
    float span = keys[i + 1].time - keys[i].time;
    if (mode == GradientMode::Blend && span > 0) f = (t - keys[i].time) / span;
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Color::white;
    size_t i;
    float f;
    if (!colorKeys_.empty()) {
        Locate(colorKeys_, time, mode, i, f);
        // The next key is touched only when f is above 0, because at the last key i + 1 would be
        // past the end.
        c = f > 0 ? Color::Lerp(colorKeys_[i].color, colorKeys_[i + 1].color, f) : colorKeys_[i].color;
    }
    float a = 1;
    if (!alphaKeys_.empty()) {
        Locate(alphaKeys_, time, mode, i, f);
        a = f > 0 ? alphaKeys_[i].alpha + (alphaKeys_[i + 1].alpha - alphaKeys_[i].alpha) * f
                  : alphaKeys_[i].alpha;
    }
    return c.WithAlpha(a);
}

bool FieldCodec<Gradient>::Read(const nlohmann::json& j, Gradient& v, LoadContext& ctx, std::string& e) {
    // The comma expression stores the message in e and then returns false, a pattern repeated for
    // the errors below.
    if (!j.is_object()) return e = "a gradient is an object with \"colorKeys\" and \"alphaKeys\"", false;
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& val = it.value();
        if (key == "mode") {
            if (val == "Blend")
                mode = GradientMode::Blend;
            else if (val == "Fixed")
                mode = GradientMode::Fixed;
            else
                return e = "gradient \"mode\" must be \"Blend\" or \"Fixed\"", false;
        } else if (key == "colorKeys" || key == "alphaKeys") {
            if (!val.is_array()) return e = "gradient \"" + key + "\" must be an array", false;
            for (size_t i = 0; i < val.size(); ++i) {
                const auto& k = val[i];
                std::string where = "gradient " + key + "[" + std::to_string(i) + "]: ";
                const char* valueKey = key == "colorKeys" ? "color" : "alpha";
                // Requiring exactly two members rejects misspelt or extra keys instead of silently
                // ignoring them.
                if (!k.is_object() || !k.contains("time") || !k.contains(valueKey) || k.size() != 2)
                    return e = where + "expected {\"" + valueKey + "\": ..., \"time\": t}", false;
                float t = 0;
                if (!JsonFloat(k["time"], t, e)) return e = where + "\"time\": " + e, false;
                if (key == "colorKeys") {
                    Color c;
                    if (!FieldCodec<Color>::Read(k["color"], c, ctx, e)) return e = where + e, false;
                    colors.push_back({c, t});
                } else {
                    float a = 0;
                    if (!JsonFloat(k["alpha"], a, e)) return e = where + "\"alpha\": " + e, false;
                    alphas.push_back({a, t});
                }
            }
        } else {
            return e = "unknown gradient key \"" + key + "\"", false;
        }
    }
    // The target is changed only once everything has parsed, so a failed read leaves it as it was.
    // A key list absent from the JSON replaces the old one with an empty list, which Evaluate
    // treats as white or fully opaque.
    v.mode = mode;
    v.SetKeys(std::move(colors), std::move(alphas));
    return true;
}

nlohmann::json FieldCodec<Gradient>::Write(const Gradient& v) {
    nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
    for (const auto& k : v.colorKeys())
        colors.push_back({{"color", FieldCodec<Color>::Write(k.color)}, {"time", k.time}});
    for (const auto& k : v.alphaKeys()) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
    return {{"mode", v.mode == GradientMode::Blend ? "Blend" : "Fixed"},
            {"colorKeys", colors},
            {"alphaKeys", alphas}};
}

}  // namespace trayek
