#pragma once
// What there is to draw, kept up to date as components switch on and off, so the app's frame
// walks short lists with no searching and no allocation: every enabled renderer (all kinds and
// each kind), light, camera, particle system, projector and lens flare of the active objects.
//
// At the end of each frame it works out which renderers some enabled camera sees (view, layer,
// cull distance) and raises their OnBecameVisible / OnBecameInvisible events, so the game sees
// the same visibility headless as in a window; the app reads isVisible() and never sets it. As
// each frame starts it lets screen captures that nothing will draw fail.
//
// The mesh renderers of static objects are kept in a grid of ground cells (StaticRenderIndex), so
// these walks cost what the cameras see and what moves, not the size of the world; a static
// object that moves anyway leaves the grid for the list of moving renderers.
//
// A frame in the app: for each camera of Camera::allCameras(), into its targetTexture or its
// rect of the screen, clear by clearFlags (RenderSettings::skybox or backgroundColor), then with
// ViewMatrix() and ProjectionMatrix() draw ForEachVisibleMesh (opaque queues first, then
// transparent ones far to near, by sortingOrder), the lines, trails and particles, lit by lights()
// whose cullingMask holds the object's layer, with RenderSettings' ambient light and fog; then
// the lens flares; then fulfil ScreenCapture's requests.
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraViewCheck.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticRenderIndex.h"

#include <vector>

namespace trayek {

class LensFlare;
class Light;
class LineRenderer;
class ParticleSystem;
class Projector;
class TrailRenderer;

class RenderWorld final : public EngineSystem {
public:
    // The current engine's render world (made on first use); Find gives none before that.
    static RenderWorld& Get() { return Engine::Current().System<RenderWorld>(); }
    static RenderWorld* Find();

    const std::vector<Renderer*>& renderers() const { return renderers_.items(); }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_.items(); }
    const std::vector<SkinnedMeshRenderer*>& skinnedMeshRenderers() const { return skinned_.items(); }
    const std::vector<LineRenderer*>& lineRenderers() const { return lines_.items(); }
    const std::vector<TrailRenderer*>& trailRenderers() const { return trails_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }
    const std::vector<Camera*>& cameras() const { return cameras_.items(); }  // in no set order
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
    const std::vector<Projector*>& projectors() const { return projectors_.items(); }
    const std::vector<LensFlare*>& lensFlares() const { return flares_.items(); }

    // The cameras in drawing order (depth, then creation).
    const std::vector<Camera*>& SortedCameras();
    // The camera the game looks through: the main camera, else the first in drawing order.
    Camera* activeCamera();

    // Each mesh renderer and skinned mesh renderer that `camera` sees and that has a mesh, with
    // its mesh and placement (a figure's placement is where its animator has put it).
    template <typename F>
    void ForEachVisibleMesh(const Camera& camera, F&& f) const {
        CameraViewCheck check(camera);
        for (Renderer* r : moving_.items()) {
            const Mesh* mesh = nullptr;
            if (r->kind() == Renderer::Kind::Mesh)
                mesh = static_cast<MeshRenderer*>(r)->mesh();
            else if (r->kind() == Renderer::Kind::SkinnedMesh)
                mesh = static_cast<SkinnedMeshRenderer*>(r)->sharedMesh.get();
            if (mesh && check.IsVisible(r->bounds(), r->gameObject().layer()))
                f(*r, *mesh, r->localToWorldMatrix());
        }
        index_.ForEachCandidate(&check, 1, [&](MeshRenderer& r) {
            const Bounds box = r.bounds();
            if (const Mesh* mesh = r.mesh(); mesh && check.IsVisible(box, r.gameObject().layer()))
                f(static_cast<Renderer&>(r), *mesh, r.localToWorldMatrix());
            return box;
        });
    }

    // How many renderers sit in the static grid, and how many are walked every frame.
    size_t indexedCount() const { return index_.size(); }
    size_t movingCount() const { return moving_.size(); }

    // Recomputes every renderer's visibility and raises the events of those that changed. Runs at
    // the end of each frame; callable again after moving things.
    void UpdateVisibility();

    // Components list themselves as they switch on and off.
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l, RenderSlot& s) { lights_.Add(&l, s); }
    void Remove(Light&, RenderSlot& s) { lights_.Remove(s); }
    void Add(Camera& c, RenderSlot& s) { cameras_.Add(&c, s); }
    void Remove(Camera&, RenderSlot& s) { cameras_.Remove(s); }
    void Add(ParticleSystem& p, RenderSlot& s) { particles_.Add(&p, s); }
    void Remove(ParticleSystem&, RenderSlot& s) { particles_.Remove(s); }
    void Add(Projector& p, RenderSlot& s) { projectors_.Add(&p, s); }
    void Remove(Projector&, RenderSlot& s) { projectors_.Remove(s); }
    void Add(LensFlare& f, RenderSlot& s) { flares_.Add(&f, s); }
    void Remove(LensFlare&, RenderSlot& s) { flares_.Remove(s); }

    void FrameStart() override;
    void FrameEnd() override;

    RenderWorld();

private:
    static void OnWatchedMoved(Transform& moved);

    RenderList<Renderer> renderers_;
    RenderList<MeshRenderer> meshRenderers_;
    RenderList<SkinnedMeshRenderer> skinned_;
    RenderList<LineRenderer> lines_;
    RenderList<TrailRenderer> trails_;
    RenderList<Light> lights_;
    RenderList<Camera> cameras_;
    RenderList<ParticleSystem> particles_;
    RenderList<Projector> projectors_;
    RenderList<LensFlare> flares_;

    RenderList<Renderer> moving_;                       // every renderer not in the static grid
    mutable StaticRenderIndex index_;                   // static mesh renderers
    std::vector<Ref<Renderer>> seenIndexed_, nowSeen_;  // grid renderers seen last / this update
    uint64_t visit_ = 0;

    std::vector<CameraViewCheck> checks_;
    std::vector<Ref<Renderer>> changed_;
};

}  // namespace trayek
