#include "stops/Vant_FigureBuild.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(Vant_FigureBuild, Component)
    .Field("rig", &Vant_FigureBuild::rig)
    .Field("hips", &Vant_FigureBuild::hips)
    .Field("minHeight", &Vant_FigureBuild::minHeight)
    .Field("maxHeight", &Vant_FigureBuild::maxHeight)
    .Field("minBuild", &Vant_FigureBuild::minBuild)
    .Field("maxBuild", &Vant_FigureBuild::maxBuild)
    .Field("seatHeight", &Vant_FigureBuild::seatHeight);

Static<uint32_t> Vant_FigureBuild::drawn_;

float Vant_FigureBuild::Draw(float a, float b) {
    // A counter through a 32-bit mix: evenly spread, the same in every run.
    uint32_t x = ++drawn_ * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return a + (b - a) * float(x >> 8) / float(1u << 24);
}

void Vant_FigureBuild::Awake() {
    if (Transform* r = rig.Get()) {
        baseScale_ = r->localScale();
        basePosition_ = r->localPosition();
        ready_ = true;
    }
    if (Transform* h = hips.Get()) restHips_ = h->localPosition().y;
}

void Vant_FigureBuild::OnEnable() { Apply(Draw(minHeight, maxHeight), Draw(minBuild, maxBuild)); }

void Vant_FigureBuild::Apply(float height, float build) {
    height_ = height;
    build_ = build;
    if (!ready_) return;
    Transform* r = rig.Get();
    if (!r) return;
    r->SetLocalScale(baseScale_ * glm::vec3(height * build, height, height * build));
    r->SetLocalPosition(basePosition_);
}

void Vant_FigureBuild::LateUpdate() {
    Transform* r = rig.Get();
    Transform* h = hips.Get();
    if (!ready_ || !r || !h || height_ == 1.0f) return;
    // How far the pose has sat down: 0 standing, 1 on the seat (the seated pose lowers the hips
    // from their rest to the seat height at the figure's own scale).
    const float seated = seatHeight / std::max(0.01f, baseScale_.y);
    const float drop = restHips_ - seated;
    const float f = drop > 0.05f ? Mathf::Clamp01((restHips_ - h->localPosition().y) / drop) : 0.0f;
    // Seated, the varied figure's hips would rest `height` times as high: lower or raise it back
    // onto the cushion.
    const glm::vec3 p = basePosition_ - glm::vec3(0.0f, (height_ - 1.0f) * seatHeight * f, 0.0f);
    if (r->localPosition() != p) r->SetLocalPosition(p);
}
