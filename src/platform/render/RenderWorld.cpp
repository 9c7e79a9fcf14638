/*
 * Files each enabled renderer under all, under its kind, and in either the static grid or the
 * moving list, then works out at frame end which ones a camera sees. A static mesh starts in the
 * grid and crosses to the moving list when its transform reports a move. The visibility pass
 * collects the changes first and raises events at the end, using a pass number to tell which grid
 * renderers the walk reached.
 */
#include "platform/render/RenderWorld.h"

#include "platform/render/LineRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace trayek {

RenderWorld* RenderWorld::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<RenderWorld>() : nullptr;
}

RenderWorld::RenderWorld() { Transform::SetMoveHook(Transform::kWatchRender, &RenderWorld::OnWatchedMoved); }

// Uses Find, not Get, so that moving an object does not create a render world.
void RenderWorld::OnWatchedMoved(Transform& moved) {
    RenderWorld* world = Find();
    if (!world) return;
    // A block of -1 means not in the grid, so further moves change nothing. The renderer stays in
    // the moving list until it is disabled; enabling it again puts it back in the grid if its
    // object is still static.
    for (const auto& c : moved.gameObject().components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->gridPlace().block >= 0) {
            world->index_.Remove(*r);
            world->moving_.Add(r, r->movingSlot());
        }
}

void RenderWorld::Add(Renderer& r) {
    renderers_.Add(&r, r.allSlot());
    if (r.kind() == Renderer::Kind::Mesh && r.gameObject().isStatic) {
        index_.Add(static_cast<MeshRenderer&>(r));
        // Without the watch a moved object would stay filed under the cells of its old position.
        r.transform().Watch(Transform::kWatchRender);
    } else {
        moving_.Add(&r, r.movingSlot());
    }
    switch (r.kind()) {
        case Renderer::Kind::Mesh:
            meshRenderers_.Add(static_cast<MeshRenderer*>(&r), r.kindSlot());
            break;
        case Renderer::Kind::SkinnedMesh:
            skinned_.Add(static_cast<SkinnedMeshRenderer*>(&r), r.kindSlot());
            break;
        case Renderer::Kind::Line:
            lines_.Add(static_cast<LineRenderer*>(&r), r.kindSlot());
            break;
        case Renderer::Kind::Trail:
            trails_.Add(static_cast<TrailRenderer*>(&r), r.kindSlot());
            break;
    }
}

void RenderWorld::Remove(Renderer& r) {
    renderers_.Remove(r.allSlot());
    // Goes by the recorded grid place, not isStatic, because a static mesh that has moved is no
    // longer in the grid.
    if (r.gridPlace().block >= 0) index_.Remove(static_cast<MeshRenderer&>(r));
    // Needs no test: the list ignores a slot of -1, which is what a grid renderer has here.
    moving_.Remove(r.movingSlot());
    switch (r.kind()) {
        case Renderer::Kind::Mesh:
            meshRenderers_.Remove(r.kindSlot());
            break;
        case Renderer::Kind::SkinnedMesh:
            skinned_.Remove(r.kindSlot());
            break;
        case Renderer::Kind::Line:
            lines_.Remove(r.kindSlot());
            break;
        case Renderer::Kind::Trail:
            trails_.Remove(r.kindSlot());
            break;
    }
}

const std::vector<Camera*>& RenderWorld::SortedCameras() {
    // Sorts cameras_ itself, so cameras() shows the new order too, and the returned list changes
    // as cameras switch on or off.
    cameras_.Sort([](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->CreationOrder() < b->CreationOrder();
    });
    return cameras_.items();
}

Camera* RenderWorld::activeCamera() {
    if (Camera* c = Camera::main()) return c;
    const auto& all = SortedCameras();
    return all.empty() ? nullptr : all.front();
}

void RenderWorld::UpdateVisibility() {
    checks_.clear();
    for (Camera* c : cameras_.items()) checks_.emplace_back(*c);
    changed_.clear();
    nowSeen_.clear();
    // Raised before the walk so that old marks stand out. A grid renderer seen in pass 7 carries
    // mark 7; if no view reaches its cell in pass 8 the mark stays 7, and the loop over
    // seenIndexed_ reports it as gone.
    ++visit_;
    auto look = [&](Renderer& r, const Bounds& box) {
        r.visitMark() = visit_;
        const int layer = r.gameObject().layer();
        bool seen = false;
        for (const CameraViewCheck& check : checks_)
            if (check.IsVisible(box, layer)) {
                seen = true;
                break;
            }
        if (seen != r.isVisible()) changed_.emplace_back(&r);
        return seen;
    };
    for (Renderer* r : moving_.items()) look(*r, r->bounds());
    index_.ForEachCandidate(checks_.data(), checks_.size(), [&](MeshRenderer& r) {
        const Bounds box = r.bounds();
        if (look(r, box)) nowSeen_.emplace_back(&r);
        return box;
    });
    // Grid renderers seen last time whose cells no view touches now have left every view.
    for (const Ref<Renderer>& ref : seenIndexed_)
        if (Renderer* r = ref.Get(); r && r->isVisible() && r->visitMark() != visit_)
            changed_.emplace_back(r);
    // Swapping keeps both buffers' storage for the next pass; the old list is cleared there before
    // use.
    seenIndexed_.swap(nowSeen_);
    // Applied after the walk: a listener may switch renderers on or off, which changes the lists.
    // One switched off meanwhile has already reported leaving the view.
    for (const Ref<Renderer>& ref : changed_) {
        Renderer* r = ref.Get();
        if (!r || !r->isActiveAndEnabled()) continue;
        // The list holds no seen flag: an entry is there because its state differed, so the new
        // state is the opposite of the current one. Listing a renderer twice would undo the
        // change.
        bool seen = !r->isVisible();
        r->SetVisibleState(seen);
        if (seen)
            r->OnBecameVisible.Raise();
        else
            r->OnBecameInvisible.Raise();
    }
}

void RenderWorld::FrameStart() { ScreenCapture::FrameStarted(); }
void RenderWorld::FrameEnd() { UpdateVisibility(); }

}  // namespace trayek
