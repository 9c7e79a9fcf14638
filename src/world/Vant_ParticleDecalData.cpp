/*
 * Converts a strobe decal between JSON and its struct, passing the position and colour on to their
 * own codecs. Reading is strict about unknown keys but lets keys be absent; those keep the
 * struct's defaults.
 */
#include "world/Vant_ParticleDecalData.h"

bool trayek::FieldCodec<Vant_ParticleDecalData>::Read(const nlohmann::json& j, Vant_ParticleDecalData& v,
                                                      LoadContext& ctx, std::string& e) {
    if (!j.is_object())
        return e = "expected a strobe decal object, found " + std::string(j.type_name()), false;
    // Reads into a local copy, so a failure halfway through leaves the caller's value untouched.
    Vant_ParticleDecalData d;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = true;
        if (it.key() == "position")
            ok = FieldCodec<glm::vec3>::Read(it.value(), d.position, ctx, e);
        else if (it.key() == "size")
            ok = FieldCodec<float>::Read(it.value(), d.size, ctx, e);
        else if (it.key() == "color")
            ok = FieldCodec<Color>::Read(it.value(), d.color, ctx, e);
        else
            return e = "unknown strobe decal key \"" + it.key() + "\"", false;
        // Puts the key in front of the inner codec's message, so the error tells which field was
        // wrong.
        if (!ok) return e = "strobe decal \"" + it.key() + "\": " + e, false;
    }
    v = d;
    return true;
}

nlohmann::json trayek::FieldCodec<Vant_ParticleDecalData>::Write(const Vant_ParticleDecalData& v) {
    return {{"position", FieldCodec<glm::vec3>::Write(v.position)},
            {"size", v.size},
            {"color", FieldCodec<Color>::Write(v.color)}};
}
