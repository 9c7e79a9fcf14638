/*
 * Applies one variation number to both the animators' "intVariation" parameter and the strobe
 * material's colour, so that pattern and colour change together.
 */
#include "world/Vant_StroboController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

REGISTER_COMPONENT(Vant_StroboController, trayek::Component)
    .Field("stroboAnim", &Vant_StroboController::stroboAnim)
    .Field("strobeListMat", &Vant_StroboController::strobeListMat)
    .Field("strobeListColor", &Vant_StroboController::strobeListColor)
    .Operation("SetVariation", &Vant_StroboController::SetVariation);

void Vant_StroboController::SetVariation(int id) {
    if (id < 0) return;
    // Checked before anything is changed, so a refused id leaves pattern and colour as they were;
    // with 4 colours, ids 0 to 3 pass.
    if (id >= static_cast<int>(strobeListColor.size())) {
        trayek::Log::Error("Vant_StroboController on \"{}\": no strobe colour for variation {} ({} colours)",
                           gameObject().name, id, strobeListColor.size());
        return;
    }
    for (const auto& a : stroboAnim) {
        trayek::Animator* anim = a.Get();
        if (!anim) continue;
        anim->SetInteger("intVariation", id);
        trayek::Log::Debug("{}", anim->GetInteger("intVariation"));
    }
    // The material is held by shared pointer, so whatever else holds the same one takes the colour
    // too.
    if (strobeListMat) strobeListMat->color = strobeListColor[static_cast<size_t>(id)];
}
