/*
 * Draws one index on each enabling and gives that same material to all listed renderers, so the
 * parts of one prop match; empty renderer references are skipped.
 */
#include "world/Vant_RandomMat.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Random.h"

REGISTER_COMPONENT(Vant_RandomMat, trayek::Component)
    .Field("mats", &Vant_RandomMat::mats)
    .Field("rend", &Vant_RandomMat::rend);

void Vant_RandomMat::OnEnable() {
    if (mats.empty()) return;  // nothing to pick from: the renderers keep their own
    const auto& m = mats[size_t(trayek::Random::Range(0, int(mats.size())))];
    for (const auto& r : rend)
        if (trayek::MeshRenderer* mr = r.Get()) mr->SetSharedMaterial(m);
}
