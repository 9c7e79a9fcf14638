/*
 * Swaps the meshes of registered objects in a repeating pass that a restart sets up. Restarting
 * batches static children, fills in missing full-detail meshes, settles the camera and replaces
 * the running coroutine; it happens at start and after a scene load while the component is
 * enabled. Each pass takes an object's cached position, lets the switch choose a mesh, then
 * derives any automatic distances from the resulting box for the next pass. A disabled renderer
 * counts as hidden, so the occlusion system's work feeds the choice made here.
 */
#include "performance/Vant_DynamicLOD.h"

#include "performance/Vant_AddToLODList.h"
#include "performance/Vant_ClassExtensions.h"
#include "performance/Vant_DynamicOcclusionSystem.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/FrameProfile.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/StaticBatchingUtility.h"

#include <algorithm>

using namespace trayek;

trayek::Static<trayek::Ref<Vant_DynamicLOD>> Vant_DynamicLOD::_Instance;

REGISTER_COMPONENT(Vant_DynamicLOD, trayek::Component).Field("cam", &Vant_DynamicLOD::cam);

void Vant_DynamicLOD::Awake() {
    _Instance = this;
    SceneManager::sceneLoaded.Add(this, &Vant_DynamicLOD::OnSceneLoaded);
    listening_ = true;
}

void Vant_DynamicLOD::Start() { Restart(); }

void Vant_DynamicLOD::OnDestroy() {
    // The flag limits removal to a handler that Awake really added.
    if (listening_) SceneManager::sceneLoaded.Remove(this, &Vant_DynamicLOD::OnSceneLoaded);
    listening_ = false;
}

void Vant_DynamicLOD::OnSceneLoaded(Scene, LoadSceneMode) {
    if (isActiveAndEnabled()) Restart();
}

void Vant_DynamicLOD::Register(Vant_AddToLODList& object) { lodDatas.push_back(&object); }

// References whose object is already gone are dropped in the same sweep; the rest keep their
// order.
void Vant_DynamicLOD::Unregister(Vant_AddToLODList& object) {
    lodDatas.erase(
        std::remove_if(lodDatas.begin(), lodDatas.end(),
                       [&](const Ref<Vant_AddToLODList>& r) { return r.Get() == &object || !r.Get(); }),
        lodDatas.end());
}

void Vant_DynamicLOD::Restart() {
    childrens.clear();
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject& child = t.GetChild(i)->gameObject(); child.isStatic) childrens.push_back(&child);
    if (gameObject().isStatic && !childrens.empty()) {
        std::vector<GameObject*> objects;
        for (const Ref<GameObject>& c : childrens)
            if (GameObject* g = c.Get()) objects.push_back(g);
        StaticBatchingUtility::Combine(objects, gameObject());
    }
    // This has to precede the pass, which may put a lower mesh in the filter. A lod0 already set
    // is kept, so a later restart cannot replace it with a lowered mesh.
    for (const Ref<Vant_AddToLODList>& r : lodDatas)
        if (Vant_AddToLODList* a = r.Get(); a && !a->lodData.lod0)
            if (MeshFilter* f = a->lodData.meshFilter.Get()) a->lodData.lod0 = f->mesh;
    // The occlusion system's camera overrides one set on this component; if it has none, the main
    // camera steps in.
    if (Vant_DynamicOcclusionSystem* occlusion = Vant_DynamicOcclusionSystem::_Instance.Get())
        cam = occlusion->cam;
    if (!cam.Get()) cam = Camera::main();
    // Without ending the old sequence first, each restart would add another pass running alongside
    // it.
    StopCoroutine(pass_);
    pass_ = StartCoroutine(GestarLOD());
}

void Vant_DynamicLOD::Switch(Vant_LODData& data, float d, int level) { Switch(data, d, level, -1); }

void Vant_DynamicLOD::Switch(Vant_LODData& data, float d, int level, int volume) {
    MeshFilter* filter = data.meshFilter.Get();
    MeshRenderer* renderer = data.meshRenderer.Get();
    if (!filter || !renderer) return;
    const bool all = data.lod0 && data.lod1 && data.lod2;
    if (!renderer->enabled()) {
        // Hidden by the occlusion system: the lowest detail there is. With neither lower mesh
        // the mesh stays as it is rather than being emptied.
        if (data.lod2)
            filter->mesh = data.lod2;
        else if (data.lod1)
            filter->mesh = data.lod1;
    } else if (level >= 2 && all) {
        // With distances 18 and 27, d = 10 gives lod0, 20 gives lod1 and 30 gives lod2. At exactly
        // 18 or 27 no branch applies and the current mesh stays.
        if (d < data.lodDistance1)
            filter->mesh = data.lod0;
        else if (data.lodDistance1 < d && d < data.lodDistance2)
            filter->mesh = data.lod1;
        else if (d > data.lodDistance2)
            filter->mesh = data.lod2;
    } else if (level == 1) {
        // Level 1 never selects lod0: with both lower meshes, lod1 serves the near range and lod2
        // starts at lodDistance1.
        if (data.lod1 && data.lod2)
            filter->mesh = d < data.lodDistance1 ? data.lod1 : data.lod2;
        else if (data.lod2)
            filter->mesh = data.lod2;
    }
    // -2: the caller sets the automatic distances itself.
    if (volume != -2 && renderer->enabled() && data.automaticDistance) {
        const int v = volume >= 0 ? volume : Vant_ClassExtensions::GetBoundsVolume(renderer->bounds());
        if (v != 0) {
            // A box sized 2 by 2 by 1 has volume 4 + 4 + 1 = 9, giving distances 18 and 27. The
            // conversion to float comes before the multiplication because the volume can be the
            // largest int. A volume of 0 leaves the earlier distances alone.
            data.lodDistance1 = 2.0f * float(v);
            data.lodDistance2 = 3.0f * float(v);
        }
    }
}

void Vant_DynamicLOD::SwitchPass() {
    const double began = FrameProfile::enabled ? FrameProfile::Now() : 0;
    Camera* c = cam.Get();
    if (!c) cam = c = Camera::main();
    const int level = QualitySettings::GetQualityLevel();
    if (c) {
        const glm::vec3 eye = c->transform().position();
        bool dead = false;
        for (const Ref<Vant_AddToLODList>& r : lodDatas) {
            Vant_AddToLODList* a = r.Get();
            if (!a) {
                // Erasing here would invalidate the loop's iterators, so dead entries are only
                // noted and removed after the loop.
                dead = true;
                continue;
            }
            MeshRenderer* renderer = a->lodData.meshRenderer.Get();
            MeshFilter* filter = a->lodData.meshFilter.Get();
            if (!renderer || !filter) continue;
            // The place and size are taken again only when the placement moved or the mesh changed
            // since they were last taken (a switch to a lower mesh counts).
            Vant_AddToLODList::Placement& p = a->placement;
            const Transform& t = renderer->transform();
            const Mesh* mesh = filter->mesh.get();
            if (!p.valid || p.transformVersion != t.Version() || p.mesh != mesh ||
                (mesh && p.meshVersion != mesh->version())) {
                p.position = t.position();
                p.volume = Vant_ClassExtensions::GetBoundsVolume(renderer->bounds());
                p.transformVersion = t.Version();
                p.mesh = mesh;
                p.meshVersion = mesh ? mesh->version() : 0;
                p.valid = true;
            }
            // The cached position spares a fresh lookup, and -2 leaves the distances to the code
            // below, so this choice still uses those from before the switch.
            Switch(a->lodData, Vant_ClassExtensions::GetDistanceFast(eye, p.position), level, -2);
            // The automatic distances follow the box the renderer has after the switch.
            if (renderer->enabled() && a->lodData.automaticDistance) {
                if (filter->mesh.get() != p.mesh) {
                    p.mesh = filter->mesh.get();
                    p.meshVersion = p.mesh ? p.mesh->version() : 0;
                    p.volume = Vant_ClassExtensions::GetBoundsVolume(renderer->bounds());
                }
                if (p.volume != 0) {
                    a->lodData.lodDistance1 = 2.0f * float(p.volume);
                    a->lodData.lodDistance2 = 3.0f * float(p.volume);
                }
            }
        }
        if (dead)
            lodDatas.erase(std::remove_if(lodDatas.begin(), lodDatas.end(),
                                          [](const Ref<Vant_AddToLODList>& r) { return !r.Get(); }),
                           lodDatas.end());
    }
    // Added rather than assigned, since the occlusion pass counts its time in the same total.
    if (FrameProfile::enabled) FrameProfile::occlusionMs += FrameProfile::Now() - began;
}

Routine Vant_DynamicLOD::GestarLOD() {
    while (true) {
        SwitchPass();
        // The level is read again after each pass, so a quality change alters the pace without a
        // restart.
        if (QualitySettings::GetQualityLevel() == 0)
            co_await Wait(1.0f);
        else
            co_await NextFrame();
    }
}
