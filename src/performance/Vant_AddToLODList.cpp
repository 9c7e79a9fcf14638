/*
 * Builds a level-of-detail record from the scene settings and the object's own components, then
 * registers it with the current manager. The manager is remembered in DLOD, so the object is later
 * taken out of the one it entered.
 */
#include "performance/Vant_AddToLODList.h"

#include "performance/Vant_DynamicLOD.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"

REGISTER_COMPONENT(Vant_AddToLODList, trayek::Component)
    .Field("lod1", &Vant_AddToLODList::lod1)
    .Field("lod2", &Vant_AddToLODList::lod2)
    .Field("lodDistance1", &Vant_AddToLODList::lodDistance1)
    .Field("lodDistance2", &Vant_AddToLODList::lodDistance2);

void Vant_AddToLODList::Start() {
    lodData.lod1 = lod1;
    lodData.lod2 = lod2;
    lodData.lodDistance1 = lodDistance1;
    lodData.lodDistance2 = lodDistance2;
    lodData.automaticDistance = true;
    lodData.meshFilter = GetComponent<trayek::MeshFilter>();
    // The mesh worn at the start becomes the full-detail level; without a mesh filter lod0 stays
    // unset.
    if (trayek::MeshFilter* filter = lodData.meshFilter.Get()) lodData.lod0 = filter->mesh;
    lodData.meshRenderer = GetComponent<trayek::MeshRenderer>();
    // One lower level is enough; with none the object is reported but still registered.
    if (!lod1 && !lod2)
        trayek::Log::Error(
            "Vant_AddToLODList on \"{}\": neither lod1 nor lod2 is set; its mesh is never switched",
            gameObject().name);
    DLOD = Vant_DynamicLOD::_Instance.Get();
    if (Vant_DynamicLOD* manager = DLOD.Get()) manager->Register(*this);
}

void Vant_AddToLODList::OnDestroy() {
    if (Vant_DynamicLOD* manager = DLOD.Get()) manager->Unregister(*this);
}
