/*
 * Advances the game frame by frame and owns its objects, their lifecycle calls, delayed calls and
 * timed sequences. Step fixes the order: clocks, scene changes, starts, fixed steps, updates,
 * delayed calls, sequences, late updates, end-of-frame work and last the queued destroys. Game
 * code may create, destroy, disable or schedule from inside these calls, so walks go by index or
 * creation order, and removals leave holes or flags that are cleaned up later. Handles to a
 * destroyed object read none at once, while its memory is parked until the outermost engine call
 * returns.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/FrameProfile.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/StaticState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace trayek {
namespace {

bool OrderLess(const Component* a, const Component* b) { return a->CreationOrder() < b->CreationOrder(); }

}  // namespace

Engine& Engine::Current() {
    assert(current_ && "no engine is running");
    return *current_;
}

Engine::Engine(uint64_t seed) {
    assert(!current_ && "only one engine may run at a time");
    // Set before the resets and the first scenes, so that code they reach can already find the
    // engine.
    current_ = this;
    Time::Reset();
    Random::InitState(seed);
    ResetStatics();
    dontDestroyScene_ = NewScene("DontDestroyOnLoad", true).handle;
    FindScene(dontDestroyScene_)->loaded = true;
    templateScene_ = NewScene("Templates", false).handle;
    FindScene(templateScene_)->loaded = true;
}

Engine::~Engine() {
    // Objects go first (their OnDisable/OnDestroy may still call systems), then the systems.
    shuttingDown_ = true;
    // From here SceneLive answers false for these scenes, also to the OnDisable and OnDestroy
    // calls below.
    for (auto& s : scenes_) s.live = false;
    // By index with the size read again each time, as OnDestroy may create objects. Roots are
    // enough, because each takes its subtree along; a destroyed object leaves a null slot.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* g = objects_[i].get();
        if (g && !g->transform_->parent_) DestroyTree(*g, true);
    }
    // A coroutine handle does not free its frame by itself; destroy does, and runs the destructors
    // of the sequence's locals.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    FreeRetired();
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
    managers_.clear();
    ResetStatics();
    Time::Reset();
    // Cleared last, because the destructors above may still ask for the current engine.
    current_ = nullptr;
}

// An object waiting in the destroy queue no longer counts, though it exists until the flush.
size_t Engine::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (o && !o->destroyQueued_) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Step(float dt) {
    CallScope scope(*this);
    const bool profile = FrameProfile::enabled;
    const double frameStart = profile ? FrameProfile::Now() : 0;
    if (dt < 0) dt = 0;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = dt;
    Time::unscaledTime_ += dt;
    // The cap applies before the scale. With a maximum of 0.1, a frame of 0.5 s at scale 2 moves
    // game time by 0.2 s, while the unscaled clock takes the full 0.5.
    float scaled = std::min(dt, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::deltaTime_ = scaled;
    Time::time_ += scaled;

    ProcessSceneOps();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStart();
    RunPendingStarts();

    fixedAccumulator_ += scaled;
    const double step = Time::fixedDeltaTime_;
    // With a step of 0.02 and an empty accumulator, a frame of 0.05 runs two steps and leaves
    // 0.01, so fixedAlpha_ becomes 0.5. The small slack lets a step run when rounding leaves the
    // sum a hair short.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime_ += step;
        Time::inFixedStep_ = true;
        const double physicsStart = profile ? FrameProfile::Now() : 0;
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(float(step));
        if (profile) FrameProfile::physicsMs += FrameProfile::Now() - physicsStart;
        RunPhase(kFixed);
        Time::inFixedStep_ = false;
    }
    // The slack above can leave a tiny negative rest, which would push the alpha below 0.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    Time::fixedAlpha_ = float(fixedAccumulator_ / step);

    // A second pass, so that components woken by the fixed steps get their Start before their
    // first Update.
    RunPendingStarts();
    RunPhase(kUpdate);
    RunInvokes();
    ResumeRoutines(false);
    RunPhase(kLate);
    const double renderStart = profile ? FrameProfile::Now() : 0;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameEnd();
    if (profile) FrameProfile::renderMs += FrameProfile::Now() - renderStart;
    // The second pass over the sequences serves the EndOfFrame waits, after the systems have
    // finished the frame.
    ResumeRoutines(true);
    // Destroys come after the last game calls, so an object passed to Destroy still lives through
    // its frame. Compact follows to close the holes they leave.
    FlushDestroys();
    Compact();
    if (profile) {
        FrameProfile::frameMs += FrameProfile::Now() - frameStart;
        ++FrameProfile::frames;
    }
}

void Engine::Run(float seconds, float dt) {
    // Half a step of slack keeps rounding from adding or losing a frame: 1 s at dt 0.25 ends at
    // 0.875 and runs exactly 4 steps. dt must be positive, or the clock never gets there.
    double end = Time::unscaledTime_ + seconds - dt * 0.5;
    while (Time::unscaledTime_ < end && !quitRequested_) Step(dt);
}

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void Engine::RunPendingStarts() {
    // The size is read again each time, so components enabled by a Start are started in the same
    // pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->enabledCalled_) {
            c->pendingStart_ = false;  // OnEnable queues it again
            continue;
        }
        // Set before the call, so disabling and enabling again from inside Start does not queue a
        // second one.
        c->started_ = true;
        c->pendingStart_ = false;
        c->Start();
    }
    pendingStart_.clear();
}

void Engine::RunPhase(Phase p) {
    // Components woken during this walk join after it; they start in the next frame anyway.
    ++iterating_[p];
    switch (p) {
        case kUpdate:
            WalkPhase<kUpdate>();
            break;
        case kFixed:
            WalkPhase<kFixed>();
            break;
        case kLate:
            WalkPhase<kLate>();
            break;
    }
    --iterating_[p];
    // iterating_ is a count, not a flag: if the same phase is walked again from inside itself, the
    // waiting components join when the outermost walk ends.
    if (!listAdds_[p].empty() && iterating_[p] == 0) MergeListAdds(p);
}

template <Engine::Phase P>
void Engine::WalkPhase() {
    // The list keeps its storage during its walk (additions wait in listAdds_, removals leave holes).
    Component** list = lists_[P].data();
    const size_t n = lists_[P].size();
    // The phase number doubles as the bit that the base calls in Component set (0 Update, 1
    // FixedUpdate, 2 LateUpdate), so the two must stay in step.
    constexpr uint8_t bit = uint8_t(1u << P);
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Passes over holes, components whose Start has not run and disabled ones, which keep
        // their place in the list.
        if (!c || !c->started_ || !c->enabledCalled_) continue;
        if constexpr (P == kUpdate)
            c->Update();
        else if constexpr (P == kFixed)
            c->FixedUpdate();
        else
            c->LateUpdate();
        // The base operation ran: this type has no override, so it leaves the list.
        if (list[i] == c && (c->noFrameCalls_ & bit)) {
            // The slot was compared with c first, because the call itself may have taken c out of
            // the list.
            list[i] = nullptr;
            c->listIndex_[P] = kNotListed;
            listsDirty_ = true;
        }
    }
}

void Engine::MergeListAdds(int p) {
    std::vector<Component*> adds;
    // Swapped out first, so the waiting list is empty while its members are placed.
    adds.swap(listAdds_[p]);
    for (Component* c : adds) {
        c->listIndex_[p] = kNotListed;
        // A component whose destruction has begun may still be waiting here; it must not enter a
        // list again.
        if (!c->destroyed_) AddToList(p, c);
    }
}

// Keeps the list sorted by creation order. With orders 3, 5, 9 a component of order 12 is
// appended, while one of order 7 goes in before 9, so every later index shifts and must be written
// again. A hole at the end also takes the slow path, as it has no order to compare with. Must not
// run while the list is being walked.
void Engine::AddToList(int p, Component* c) {
    auto& list = lists_[p];
    if (list.empty() || (list.back() && OrderLess(list.back(), c))) {
        c->listIndex_[p] = int32_t(list.size());
        list.push_back(c);
        return;
    }
    // A component woken long after it was made goes in its creation place. Holes left by
    // removals would mislead the search, so they go first (the list is not being walked now).
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    list.insert(std::upper_bound(list.begin(), list.end(), c, OrderLess), c);
    IndexList(p);
}

// RemoveFromLists finds a component by this index, so it has to run after each change that shifts
// entries.
void Engine::IndexList(int p) {
    auto& list = lists_[p];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->listIndex_[p] = int32_t(i);
}

size_t Engine::NextComponent(const GameObject& g, uint64_t afterOrder) {
    // Components sit in creation order, so the walk resumes after the last one it called even
    // when that call added or removed components.
    const auto& v = g.components_;
    auto after = [](uint64_t o, const std::unique_ptr<Component>& c) { return o < c->order_; };
    // With orders 4, 8, 15 and 8 called last, the result is 2. Had that call removed 8, it would
    // be 1, which is 15 again. When none is left it equals the size and ends the walk.
    return size_t(std::upper_bound(v.begin(), v.end(), afterOrder, after) - v.begin());
}

void Engine::Compact() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int p = 0; p < 3; ++p) {
        auto& list = lists_[p];
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        IndexList(p);
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    // DestroyTree reaches an object's slot through this index, so it must follow the shift.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->engineIndex_ = i;
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject& Engine::NewObject(std::string name, int sceneHandle) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), sceneHandle)));
    GameObject& g = *objects_.back();
    g.engineIndex_ = objects_.size() - 1;
    // The transform is attached first and so has the lowest order among the object's components.
    // The tree walks here count on each object having one.
    g.transform_ = &static_cast<Transform&>(g.Attach(std::make_unique<Transform>()));
    RootAdded(g);
    g.RefreshActive(true);
    return g;
}

// Orders start at 1, so the component walks can use 0 for "none called yet".
void Engine::RegisterComponent(Component& c) { c.order_ = ++componentSeq_; }

void Engine::ActivateComponents(GameObject& g) {
    // Awake and OnEnable per component in component order; a call may deactivate the object.
    CallScope scope(*this);
    uint64_t last = 0;
    for (size_t i = 0; i < g.components_.size(); i = NextComponent(g, last)) {
        Component* c = g.components_[i].get();
        // Noted before the calls below, which may remove c from the object; the next position is
        // found from the order alone.
        last = c->order_;
        if (c->destroyed_) continue;
        if (!g.activeInHierarchy_) return;
        if (!c->awoken_) {
            // Set before Awake, so a nested activation does not wake it twice. It joins the frame
            // lists here once; disabling it later does not take it out.
            c->awoken_ = true;
            for (int p = 0; p < 3; ++p) {
                if (c->noFrameCalls_ & (1u << p)) continue;  // known to have no override
                if (iterating_[p]) {
                    // The list is being walked and may not grow, so the component waits and is
                    // marked, which lets RemoveFromLists find it.
                    c->listIndex_[p] = kWaitingToList;
                    listAdds_[p].push_back(c);
                } else
                    AddToList(p, c);
            }
            c->Awake();
            // Awake may have destroyed the component or deactivated the object. In the second case
            // the check at the top of the next round ends the walk, and the rest wake at a later
            // activation.
            if (c->destroyed_ || !g.activeInHierarchy_) continue;
        }
        if (c->enabled_ && !c->enabledCalled_) {
            // Set before OnEnable, so a SetEnabled(false) made inside it is answered with
            // OnDisable.
            c->enabledCalled_ = true;
            if (!c->started_ && !c->pendingStart_) {
                c->pendingStart_ = true;
                pendingStart_.push_back(Ref<Component>(c));
            }
            c->OnEnable();
        }
    }
}

// The caller must have cleared activeInHierarchy_ already, as DestroyTree does; otherwise the
// first check returns without a single call.
void Engine::DeactivateComponents(GameObject& g) {
    CallScope scope(*this);
    uint64_t last = 0;
    for (size_t i = 0; i < g.components_.size(); i = NextComponent(g, last)) {
        // A call may have made the object active again, waking those already disabled: the
        // rest stay enabled.
        if (g.activeInHierarchy_) return;
        Component* c = g.components_[i].get();
        last = c->order_;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    if (g.activeInHierarchy_) return;
    StopRoutinesOfObject(g);
    // Repeating calls stop with the object; single delayed calls stay pending.
    for (auto& c : g.components_) {
        auto& inv = c->invokes_;
        // This drops the records alone. Their heap items stay, and RunInvokes discards each when
        // it finds no record with its id.
        inv.erase(std::remove_if(inv.begin(), inv.end(),
                                 [](const Component::PendingInvoke& p) { return p.interval >= 0; }),
                  inv.end());
    }
}

void Engine::ComponentEnabledChanged(Component& c) {
    GameObject& g = *c.owner_;
    // Nothing to call yet on an inactive or sleeping object: ActivateComponents reads enabled_
    // when its turn comes.
    if (!g.activeInHierarchy_ || !c.awoken_ || c.destroyed_) return;
    CallScope scope(*this);
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.push_back(Ref<Component>(&c));
        }
        c.OnEnable();
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void Engine::RemoveFromLists(Component& c) {
    // Each component knows its place in each list (kept by every change of the list), so taking
    // it out is one step. Most are in none: transforms never are, and a component without its
    // own frame call leaves after its first frame.
    for (int p = 0; p < 3; ++p) {
        const int32_t at = c.listIndex_[p];
        if (at >= 0 && size_t(at) < lists_[p].size() && lists_[p][size_t(at)] == &c) {
            // A hole instead of an erase, because the list may be in the middle of a walk; Compact
            // closes it later.
            lists_[p][size_t(at)] = nullptr;
            listsDirty_ = true;
        } else if (at == kWaitingToList) {
            auto& adds = listAdds_[p];
            adds.erase(std::remove(adds.begin(), adds.end(), &c), adds.end());
        }
        c.listIndex_[p] = kNotListed;
    }
}

void Engine::CollectTree(GameObject& root, uint32_t pass, std::vector<GameObject*>& out) {
    // Parent-first. Marking each member at once keeps the tree as it is now: a dying object is
    // neither re-activated nor re-parented by the calls that follow.
    const size_t first = out.size();
    root.destroyPass_ = pass;
    root.destroyQueued_ = true;
    out.push_back(&root);
    // `out` is also the work queue: children are appended behind their parents, level by level, so
    // no recursion is needed however deep the tree is.
    for (size_t i = first; i < out.size(); ++i) {
        auto& kids = out[i]->transform_->children_;
        for (size_t k = 0; k < kids.size();) {
            GameObject& child = kids[k]->gameObject();
            if (child.destroyPass_) {
                // Already going with a destroy call further up the stack, which frees it.
                kids[k]->parent_ = nullptr;
                // Unlinked here so that the two destructions do not both claim the child.
                kids.erase(kids.begin() + std::ptrdiff_t(k));
                continue;
            }
            child.destroyPass_ = pass;
            child.destroyQueued_ = true;
            out.push_back(&child);
            ++k;
        }
    }
}

void Engine::DestroyTree(GameObject& root, bool runLifecycle) {
    if (root.destroyPass_) return;  // its destruction has already begun
    CallScope scope(*this);
    // Zero means "not being destroyed" in destroyPass_, so the counter skips it when it wraps.
    if (++destroyPassSeq_ == 0) ++destroyPassSeq_;
    std::vector<GameObject*> tree;
    CollectTree(root, destroyPassSeq_, tree);

    if (runLifecycle) {
        for (GameObject* g : tree) {
            bool wasActive = g->activeInHierarchy_;
            // Cleared first, because DeactivateComponents stops as soon as it sees the object
            // active. The OnDisable calls of the whole tree come before its first OnDestroy.
            g->activeInHierarchy_ = false;
            if (wasActive) DeactivateComponents(*g);
        }
        // Components added by these calls join the walk and go without calls of their own.
        for (GameObject* g : tree)
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                // A component that never woke gets no OnDestroy, as with prototypes in the
                // template scene.
                if (c->awoken_ && !c->destroyed_) {
                    // Set before the call, so a destroy request for it from inside OnDestroy does
                    // not run OnDestroy again.
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
            }
    }
    for (GameObject* g : tree) {
        // Runs with or without lifecycle calls, and also covers sequences and components that
        // those calls added.
        StopRoutinesOfObject(*g);
        for (auto& c : g->components_) {
            c->destroyed_ = true;
            c->enabledCalled_ = false;
            RemoveFromLists(*c);
        }
    }
    // The root alone has a link from outside the tree to cut; the links within are cleared below.
    if (Transform* p = root.transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root.transform_), sib.end());
    } else {
        RootRemoved(root);
    }
    // Handles read none from here; the memory goes when the outermost engine call returns.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
        for (auto& c : g->components_) ObjectTable::Remove(*c);
        ObjectTable::Remove(*g);
        // Moving the pointer out leaves a null slot and shifts nothing, so the engineIndex_ of the
        // other objects stays right until Compact.
        retiredObjects_.push_back(std::move(objects_[g->engineIndex_]));
    }
    hasRetired_ = true;
    // Set even if no frame list changed, because objects_ now has holes that Compact must close.
    listsDirty_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("Destroying the transform of \"{}\" is not allowed; destroy the object instead",
                   c.gameObject().name);
        return;
    }
    if (c.destroying_ || c.owner_->destroyPass_) return;  // already going, alone or with its object
    CallScope scope(*this);
    // Keeps a destroy call made from OnDisable or OnDestroy from starting over. destroyed_ cannot
    // serve for this, as it is still false during OnDisable.
    c.destroying_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
    }
    // Also marks a component that never woke and so skipped the block above.
    c.destroyed_ = true;
    StopRoutinesOf(c);
    RemoveFromLists(c);
    if (c.owner_->destroyPass_) return;  // its calls destroyed the object, which takes it along
    ObjectTable::Remove(c);
    auto& comps = c.owner_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            // Kept, not freed, since the caller may be one of this component's own methods. The
            // erase keeps the others in creation order, which the search in NextComponent needs.
            retiredComponents_.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
    hasRetired_ = true;
}

void Engine::FreeRetired() {
    // Taken out first: a destructor may destroy more.
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> objects;
    components.swap(retiredComponents_);
    objects.swap(retiredObjects_);
    // Lowered before the destructors run, so whatever they retire raises it again and is freed
    // later.
    hasRetired_ = false;
    components.clear();
    objects.clear();
}

void Engine::QueueDestroy(Object& o, float delay) {
    // The delay runs on game time, so it stands still while the time scale is 0. The object is not
    // marked meanwhile: it still counts and can be destroyed earlier.
    if (delay > 0) {
        delayedDestroys_.push_back({Time::time_ + delay, Ref<Object>(&o)});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(&o)) {
        if (g->destroyQueued_) return;
        // Keeps an object from being queued twice. A component may be queued twice, and its second
        // handle then reads none at the flush.
        g->destroyQueued_ = true;
    }
    destroyQueue_.push_back(Ref<Object>(&o));
}

void Engine::FlushDestroys() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.first <= Time::time_)
                if (Object* o = d.second.Get()) {
                    if (auto* g = dynamic_cast<GameObject*>(o)) {
                        if (!g->destroyQueued_) {
                            g->destroyQueued_ = true;
                            destroyQueue_.push_back(d.second);
                        }
                    } else {
                        destroyQueue_.push_back(d.second);
                    }
                }
        // Drops the due entries, just queued above, and those whose object has gone in the
        // meantime.
        delayedDestroys_.erase(
            std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                           [](const auto& d) { return d.first <= Time::time_ || !d.second; }),
            delayedDestroys_.end());
    }
    // Destroy calls made by OnDestroy join this pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].Get();
        // Gone through an earlier entry, for example a child whose parent came first in the queue.
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o))
            DestroyTree(*g, true);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    destroyQueue_.clear();
}

void Engine::RootAdded(GameObject& g) {
    if (SceneData* s = FindScene(g.sceneHandle_)) s->roots_.push_back(&g);
}

void Engine::RootRemoved(GameObject& g) {
    SceneData* s = FindScene(g.sceneHandle_);
    if (!s) return;
    // Looked for after the last one taken out first: an unloading scene goes in order.
    auto& r = s->roots_;
    // Removing the roots in order moves the hint to 1, 2, 3 and so on, so each search hits at its
    // first step instead of passing the holes before it. The min keeps a hint from a longer list
    // within range.
    const auto hint = r.begin() + std::ptrdiff_t(std::min(s->rootHint_, r.size()));
    auto it = std::find(hint, r.end(), &g);
    if (it == r.end()) {
        it = std::find(r.begin(), hint, &g);
        if (it == hint) return;  // not one of its roots
    }
    *it = nullptr;
    s->rootHint_ = size_t(it - r.begin()) + 1;
    // Closing waits until more than half the slots are holes: with 8 slots, the fifth removal
    // triggers it. This spreads the cost of shifting over many removals.
    if (++s->rootHoles_ * 2 > r.size()) s->CloseRootHoles();
}

void Engine::MoveToScene(GameObject& g, int sceneHandle) {
    // The whole subtree, with a stack of its own (a deep hierarchy cannot overflow the call stack).
    std::vector<Transform*> stack{g.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().sceneHandle_ = sceneHandle;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

bool Engine::SceneLive(int handle) const {
    const SceneData* s = FindScene(handle);
    return s && s->live;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

uint64_t Engine::AddInvoke(Component& c, std::string_view op, float delay, float interval) {
    // The id ties the component's record to its heap item. Cancelling removes the record, so the
    // heap never has to be searched.
    uint64_t id = ++invokeSeq_;
    c.invokes_.push_back({id, std::string(op), interval});
    invokeHeap_.push_back({Time::time_ + std::max(0.0f, delay), id, Ref<Component>(&c)});
    // With greater as the comparison the earliest call sits at the front.
    std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
    return id;
}

void Engine::RunInvokes() {
    const double now = Time::time_;
    // Calls scheduled by the calls made here wait for the next frame, even with no delay: a call
    // that schedules itself again runs once a frame, not for ever. New calls sort after every due
    // one (their time is at least now), so stopping at the first of them leaves none behind.
    const uint64_t lastId = invokeSeq_;
    while (!invokeHeap_.empty() && invokeHeap_.front().time <= now && invokeHeap_.front().id <= lastId) {
        std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
        // Moved out of the heap before the call, which may schedule more and reallocate it.
        InvokeItem item = invokeHeap_.back();
        invokeHeap_.pop_back();
        Component* c = item.owner.Get();
        if (!c || c->destroyed_) continue;
        auto& inv = c->invokes_;
        auto it = std::find_if(inv.begin(), inv.end(),
                               [&](const Component::PendingInvoke& p) { return p.id == item.id; });
        if (it == inv.end()) continue;  // cancelled
        // A copy, because the record is erased below or may be cancelled by the operation itself.
        std::string op = it->operation;
        if (it->interval >= 0) {
            // Repeats are scheduled from the planned time, so they do not drift; one per frame at most.
            double next = std::max(item.time + it->interval, std::nextafter(now, HUGE_VAL));
            // Planned at 1.0 with interval 0.25 and run at 1.1, the next is due at 1.25. Run at
            // 2.0 instead, it is due just after 2.0, so missed repeats are dropped, not caught up
            // in a burst. Being later than `now`, it also cannot run twice in this loop. It is
            // pushed before the call with the same id, so the operation can cancel its own repeat.
            invokeHeap_.push_back({next, item.id, item.owner});
            std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
        } else {
            // Order among pending calls does not matter: swap out instead of shifting.
            *it = std::move(inv.back());
            inv.pop_back();
        }
        if (!ComponentRegistry::Call(*c, op))
            Log::Error("Delayed call \"{}\" on \"{}\" names no operation of the component", op,
                       c->gameObject().name);
    }
}

// ---------------------------------------------------------------------------------------------
// Timed sequences

void BindRoutineBody(Ref<Component>& body, const Component* component) {
    // The body is kept apart from the owner, so ResumeRoutines can stop a sequence whose own
    // component is gone even when another component started it.
    body = Ref<Component>(const_cast<Component*>(component));
}

// Takes over the frame behind `h`: it is either listed for the engine to free or destroyed here on
// refusal. The sequence runs at once up to its first wait, so it may be finished when the returned
// id reaches the caller.
Coroutine Engine::StartRoutine(Component& owner, Routine::Handle h) {
    if (!h) return {};
    CallScope scope(*this);
    uint64_t id = ++routineSeq_;
    h.promise().id = id;
    h.promise().owner = &owner;
    if (!owner.gameObject().activeInHierarchy() || owner.destroyed_) {
        Log::Error("Sequence could not be started on \"{}\": the object is inactive",
                   owner.gameObject().name);
        h.destroy();
        return {};
    }
    // Listed before it first runs, so that code inside it can stop it by id and RoutineRunning can
    // answer for it.
    routines_.push_back({id, Ref<Component>(&owner), h});
    h.resume();
    // The vector may have grown while the sequence ran; find it again.
    for (auto& r : routines_)
        if (r.id == id) {
            if (r.handle.done()) r.finished = true;
            if (r.handle.promise().wait.kind == WaitKind::EndOfFrame) r.eofPass = eofPass_;
            break;
        }
    return Coroutine{id};
}

// An id no longer in the list has ended, so it answers false like a stopped or finished one.
bool Engine::RoutineRunning(uint64_t id) const {
    for (const auto& r : routines_)
        if (r.id == id) return !r.stopped && !r.finished;
    return false;
}

void Engine::ResumeRoutines(bool endOfFramePass) {
    if (endOfFramePass) ++eofPass_;
    const double now = Time::time_;
    const double real = Time::unscaledTime_;
    const uint64_t frame = Time::frameCount_;
    // Taken before the loop: sequences started during this pass have already run to their first
    // wait and are left for the next one.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || routines_[i].finished) continue;
        Component* owner = routines_[i].owner.Get();
        if (!owner || owner->destroyed_ || !owner->gameObject().activeInHierarchy()) {
            routines_[i].stopped = true;
            continue;
        }
        // The frame stays where it is when the vector grows, so the handle and its promise remain
        // good across resume, unlike a reference into routines_.
        Routine::Handle h = routines_[i].handle;
        // A zero key means no body component was bound, and then the owner check above is the
        // whole test.
        if (const Ref<Component>& body = h.promise().body; body.Key() != 0) {
            const Component* b = body.Get();
            if (!b || b->destroyed_) {
                routines_[i].stopped = true;
                continue;
            }
        }
        WaitState& w = h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = !endOfFramePass;
                break;
            case WaitKind::GameSeconds:
                // A wait of 0 seconds begun in Update is ready in this same frame's pass, unlike
                // NextFrame.
                ready = !endOfFramePass && now >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = !endOfFramePass && real >= w.until;
                break;
            case WaitKind::NextFrame:
                // A wait begun in Update of frame 7 is not ready in the pass of frame 7 that
                // follows; it goes on in frame 8.
                ready = !endOfFramePass && frame > w.frame;
                break;
            case WaitKind::EndOfFrame:
                // A wait that begins during this pass carries its number and so holds until the
                // next frame. One begun earlier in the frame has a lower number and is ready now.
                ready = endOfFramePass && routines_[i].eofPass < eofPass_;
                break;
            case WaitKind::Until:
                ready = !endOfFramePass && (!w.predicate || w.predicate());
                break;
            case WaitKind::Child:
                // A stopped child ends the wait as well. The child stands behind its parent in the
                // list, so when it ends in the ordinary pass, the parent can go on in the
                // end-of-frame pass of the same frame.
                ready = !RoutineRunning(w.child);
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the next wait is written into the same promise.
        w = WaitState{};
        h.resume();
        RunningRoutine& r = routines_[i];  // re-read: resuming may have added sequences
        if (h.done())
            r.finished = true;
        else if (h.promise().wait.kind == WaitKind::EndOfFrame)
            r.eofPass = eofPass_;
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    if (resumingRoutines_) return;
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RunningRoutine& r) {
        if (!(r.stopped || r.finished)) return false;
        r.handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
}

void Engine::StopRoutinesOf(const Component& c) {
    for (auto& r : routines_)
        if (!r.stopped && r.handle.promise().owner == &c) r.stopped = true;
}

void Engine::StopRoutinesOfObject(const GameObject& g) {
    for (auto& r : routines_) {
        if (r.stopped) continue;
        Component* o = r.owner.Get();
        // Sequences whose owner has already gone are stopped along the way, whichever object they
        // belonged to.
        if (!o || &o->gameObject() == &g) r.stopped = true;
    }
}

// Returning normally takes the coroutine to its final suspend point, so it counts as done and a
// parent waiting for it goes on.
void Routine::promise_type::unhandled_exception() {
    Log::Error("A timed sequence failed with an exception; it is stopped");
}

// Returning true leaves the parent suspended; false resumes it at once.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    Engine& e = Engine::Current();
    if (!e.RoutineRunning(parent.promise().id)) {
        // Stopped while it ran (its object was destroyed or deactivated on the way here): it
        // starts nothing and waits for good.
        child = Routine();
        return true;
    }
    // The child runs under the parent's owner, so StopAllCoroutines on that component or the loss
    // of its object ends both.
    Component* owner = parent.promise().owner;
    Coroutine c = e.StartRoutine(*owner, child.Release());
    if (!c || !e.RoutineRunning(c.id)) return false;  // finished at once: go on
    parent.promise().wait.kind = WaitKind::Child;
    parent.promise().wait.child = c.id;
    return true;
}

// The due time is fixed when Wait is called, on the scaled game clock, so a time scale of 0 holds
// the sequence.
WaitAwaiter Wait(float seconds) {
    WaitState w;
    w.kind = WaitKind::GameSeconds;
    w.until = Time::timeAsDouble() + seconds;
    return {std::move(w)};
}
// Counts on the unscaled clock, so it also runs out while the time scale is 0.
WaitAwaiter WaitRealtime(float seconds) {
    WaitState w;
    w.kind = WaitKind::RealSeconds;
    w.until = Time::unscaledTimeAsDouble() + seconds;
    return {std::move(w)};
}
WaitAwaiter NextFrame() {
    WaitState w;
    w.kind = WaitKind::NextFrame;
    w.frame = Time::frameCount();
    return {std::move(w)};
}
// Carries no time or frame of its own: the engine stamps the pass number on the sequence once it
// has suspended.
WaitAwaiter EndOfFrame() {
    WaitState w;
    w.kind = WaitKind::EndOfFrame;
    return {std::move(w)};
}
// The predicate runs once per ordinary pass until it returns true, so it should be cheap. An empty
// one counts as true.
WaitAwaiter Until(std::function<bool()> predicate) {
    WaitState w;
    w.kind = WaitKind::Until;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

// ---------------------------------------------------------------------------------------------
// App state

template <typename F>
void Engine::ForEachAwakeComponent(F&& call) {
    // Disabled components and those on inactive objects are called too, once they have woken. As
    // in the other component walks, the order number finds the next one after a call that changed
    // the object.
    CallScope scope(*this);
    ForEachObject([&](GameObject& g) {
        uint64_t last = 0;
        for (size_t i = 0; i < g.components_.size(); i = NextComponent(g, last)) {
            Component* c = g.components_[i].get();
            last = c->order_;
            if (c->awoken_ && !c->destroyed_) call(*c);
        }
    });
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // Set before the calls, so a handler that asks for the same state again returns at once.
    paused_ = paused;
    ForEachAwakeComponent([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Quit() {
    ForEachAwakeComponent([](Component& c) { c.OnApplicationQuit(); });
    // Does not cut the current frame short: Run and RunFrames look at it before their next Step.
    quitRequested_ = true;
}

// ---------------------------------------------------------------------------------------------
// Free functions

namespace {
void CopyTree(const GameObject& src, GameObject& dst, RefRemap& map,
              std::vector<std::pair<const Component*, Component*>>& pairs);
}  // namespace

GameObject& Engine::InstantiateCopy(const GameObject& original, Transform* parent, bool keepWorld,
                                    const glm::vec3* position, const glm::quat* rotation) {
    // A handle of 0 stands for no active scene; the copy then goes to the scene that outlives
    // scene changes. A parent's scene takes precedence over both.
    int sceneHandle = activeScene_ ? activeScene_ : dontDestroyScene_;
    if (parent) sceneHandle = parent->gameObject().sceneHandle_;
    // The copy is built inactive, so nothing wakes before every reference points into the copy.
    GameObject& copy = NewObject(original.name + "(Clone)", sceneHandle);
    copy.activeSelf_ = false;
    copy.activeInHierarchy_ = false;
    RefRemap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    CopyTree(original, copy, map, pairs);
    // A second pass, because a field may refer to a component or child that is copied after its
    // own. The map is complete only now.
    for (auto& [src, dst] : pairs)
        if (const TypeInfo* t = dst->Type())
            for (const FieldInfo* f : t->AllFields()) f->Remap(*dst, map);
    // With an explicit position the next line sets the pose, so keeping the old world pose would
    // be wasted work.
    if (parent) copy.transform().SetParent(parent, keepWorld && !position);
    // `rotation` must be given whenever `position` is; the two Instantiate overloads pass both or
    // neither.
    if (position) copy.transform().SetPositionAndRotation(*position, *rotation);
    // The copy wakes here, fully linked and in place. If the original is switched off, it stays
    // asleep.
    copy.SetActive(original.activeSelf());
    return copy;
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Engine::Current().InstantiateCopy(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return Engine::Current().InstantiateCopy(original, parent, false, &position, &rotation);
}

namespace {
void CopyTree(const GameObject& src, GameObject& dst, RefRemap& map,
              std::vector<std::pair<const Component*, Component*>>& pairs) {
    // The object and its transform are mapped separately, since a field may refer to either.
    map[&src] = &dst;
    map[&src.transform()] = &dst.transform();
    dst.SetTag(src.tag());
    dst.SetLayer(src.layer());
    dst.isStatic = src.isStatic;
    dst.sceneId = src.sceneId;
    Transform& dt = dst.transform();
    const Transform& st = src.transform();
    // Local values suffice: a child is attached below without keeping its world pose, so it lands
    // in the same place relative to its parent.
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    for (const auto& c : src.components()) {
        // The new object already has a transform of its own, filled in above.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* t = c->Type();
        if (!t || !t->clone) {
            Log::Error("Copy of \"{}\": component {} cannot be copied; left out", src.name,
                       t ? t->name : std::string(typeid(*c).name()));
            // Leaving it out of the map and the pairs means the remap pass never meets it.
            continue;
        }
        Component& nc = dst.AddComponent(t->clone(*c));
        nc.SetEnabled(c->enabled());
        map[c.get()] = &nc;
        pairs.push_back({c.get(), &nc});
    }
    for (Transform* child : st.children()) {
        const GameObject& sc = child->gameObject();
        GameObject& cc = GameObject::Create(sc.name, dst.scene());
        cc.SetActive(sc.activeSelf());
        // Attached before its components are copied, so that they arrive under the inactive root
        // copy and stay asleep until InstantiateCopy activates it.
        cc.transform().SetParent(&dt, false);
        CopyTree(sc, cc, map, pairs);
    }
}
}  // namespace

// The object stays usable until the queue is flushed at the end of a frame; null is ignored.
void Destroy(Object* object, float delay) {
    if (!object) return;
    Engine::Current().QueueDestroy(*object, delay);
}

// Runs OnDisable and OnDestroy before returning, and handles to the object read none afterwards,
// so a caller in the middle of a walk must expect it to be gone.
void DestroyImmediate(Object* object) {
    if (!object) return;
    Engine& e = Engine::Current();
    if (auto* g = dynamic_cast<GameObject*>(object))
        e.DestroyTree(*g, true);
    else if (auto* c = dynamic_cast<Component*>(object))
        e.DestroyComponentNow(*c);
}

Scene TemplateScene() { return Scene{Engine::Current().templateScene_}; }

}  // namespace trayek
