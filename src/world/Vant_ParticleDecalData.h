#pragma once
// One strobe point on a bus body: where it sits (local to the strobe particle system), how big
// and what colour it is drawn. Scene files write {"position": [x, y, z], "size": s, "color": c}.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Color.h"

#include <glm/glm.hpp>

struct Vant_ParticleDecalData {
    glm::vec3 position{0.0f};
    float size = 1;
    trayek::Color color = trayek::Color::white;

    Vant_ParticleDecalData() = default;
    Vant_ParticleDecalData(const glm::vec3& p, float s, const trayek::Color& c)
        : position(p), size(s), color(c) {}
};

template <>
struct trayek::FieldCodec<Vant_ParticleDecalData> {
    static std::string Name() { return "strobe decal"; }
    static bool Read(const nlohmann::json& j, Vant_ParticleDecalData& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const Vant_ParticleDecalData& v);
    static void Remap(Vant_ParticleDecalData&, const RefRemap&) {}
};
