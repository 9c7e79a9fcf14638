#include "platform/engine/GameObject.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsVehicle.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace trayek {

// ---- Steps ----------------------------------------------------------------------------------

void PhysicsWorldImpl::FlushPending() {
    if (!pendingColliders.empty()) {
        // Binding never adds to the list, but a body found on the way may be mid-change.
        std::vector<Collider*> list;
        list.swap(pendingColliders);
        for (Collider* c : list)
            if (c->state_.id && c->state_.pendingBind) Bind(*c);
    }
    if (!pendingWheels.empty()) {
        std::vector<WheelCollider*> list;
        list.swap(pendingWheels);
        for (WheelCollider* w : list)
            if (w->pendingBind_) BindWheel(*w);
    }
    for (Rigidbody* b : bodies)
        if (b->shapeDirty_) UpdateMassProperties(*b);
    // Trees grown one object at a time (a scene being built) are slow to search; rebuild them
    // once a good share of the world is new.
    if (addedSinceOptimize > 64 && addedSinceOptimize * 8 > int(colliders.size())) {
        broadphase.optimize();
        addedSinceOptimize = 0;
    }
}

void PhysicsWorldImpl::FilterPairsAfterMatrixChange() {
    matrixRevision = LayerCollisionMatrix::Revision();
    // Every pair that matters has a body or a carried trigger on one side; adding those again
    // runs every pair through the filter.
    for (Rigidbody* b : bodies) {
        RemoveBodyFromWorld(*b->body_);
        AddBodyToWorld(*b->body_);
        UpdateMassProperties(*b);
        b->body_->activate(true);
        for (Collider* c : b->triggers_) {
            RemoveFromWorld(*c->state_.object);
            AddToWorld(*c->state_.object, GroupOfLayer(c->state_.layer));
        }
    }
}

void PhysicsWorldImpl::SyncAll() {
    FlushPending();
    if (matrixRevision != LayerCollisionMatrix::Revision()) FilterPairsAfterMatrixChange();
    // In id order, as a walk over every collider would go.
    if (!awakeSorted) {
        std::sort(awake.begin(), awake.end());
        awake.erase(std::unique(awake.begin(), awake.end()), awake.end());
        awakeSorted = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < awake.size(); ++i) {
        const uint32_t id = awake[i];
        Collider* c = id < colliders.size() ? colliders[id] : nullptr;
        if (!c || c->state_.id != id || !c->state_.awake) continue;  // gone, or its id reused
        SyncCollider(*c);
        if (c->state_.id != id) continue;
        if (c->state_.resting)
            c->state_.awake = false;
        else
            awake[kept++] = id;
    }
    awake.resize(kept);
    // The rolling check of resting colliders.
    const uint32_t n = uint32_t(colliders.size());
    for (int k = 0; k < kRestChecksPerStep && n > 1; ++k) {
        if (restCursor >= n) restCursor = 1;
        Collider* c = colliders[restCursor++];
        if (!c || !c->state_.resting) continue;
        SyncCollider(*c);
        if (c->state_.id && !c->state_.resting) Wake(*c);
    }
    for (Rigidbody* b : bodies) SyncBody(*b);
}

void PhysicsWorldImpl::Step(float dt) {
    lastDt = dt;
    SyncAll();
    for (Rigidbody* b : bodies)
        if (b->vehicle_) b->vehicle_->PreStep(dt);
    RestoreListOrder();
    world.stepSimulation(dt, 0, dt);
    for (Rigidbody* b : bodies) WriteBack(*b);
    ++steps;
    CollectPairs();
    Deliver();
}

void PhysicsWorldImpl::CollectPairs() {
    scratch.clear();
    ForEachTouching([this](const btPersistentManifold& m, const btCollisionObject* o0,
                           const btCollisionObject* o1, bool trigger) {
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            if (trigger && p.getDistance() > 0) continue;
            Collider* a = Resolve(o0, p.m_index0);
            Collider* b = Resolve(o1, p.m_index1);
            if (!a || !b || a == b || !a->state_.id || !b->state_.id) continue;
            scratch.push_back({PairKey(a->state_.id, b->state_.id), trigger, false});
        }
    });
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const PhysicsPair& x, const PhysicsPair& y) { return x.key == y.key; }),
                  scratch.end());

    // Leaving first, then entering, each in pair order.
    merged.clear();
    events.clear();
    size_t i = 0, j = 0;
    auto leave = [&](const PhysicsPair& p) {
        if (p.entered) events.push_back({p.key, p.trigger, false});
    };
    while (i < pairs.size() || j < scratch.size()) {
        if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
            leave(pairs[i++]);
        } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
            merged.push_back(scratch[j++]);
        } else {
            if (pairs[i].trigger == scratch[j].trigger) {
                merged.push_back(pairs[i]);
            } else {
                leave(pairs[i]);
                merged.push_back(scratch[j]);
            }
            ++i, ++j;
        }
    }
    for (const PhysicsPair& p : merged)
        if (!p.entered) events.push_back({p.key, p.trigger, true});
    pairs.swap(merged);
}

void PhysicsWorldImpl::Deliver() {
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k].done) continue;
        events[k].done = true;
        PhysicsEvent e = events[k];
        DeliverOne(e);
    }
    events.clear();
}

void PhysicsWorldImpl::DeliverOne(const PhysicsEvent& e) {
    const uint32_t ia = uint32_t(e.key >> 32), ib = uint32_t(e.key & 0xffffffffu);
    Collider* a = ia < colliders.size() ? colliders[ia] : nullptr;
    Collider* b = ib < colliders.size() ? colliders[ib] : nullptr;
    if (!a || !b) return;
    if (e.enter) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), PhysicsPair{e.key});
        if (it == pairs.end() || it->key != e.key || it->entered) return;
        it->entered = true;
    }
    Notify(*a, *b, e.trigger, e.enter);
    // The first side's calls may have taken the second out of the world.
    if (colliders[ia] == a && colliders[ib] == b) Notify(*b, *a, e.trigger, e.enter);
}

void PhysicsWorldImpl::Notify(Collider& self, Collider& other, bool trigger, bool enter) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* body = self.state_.body; body && &body->gameObject() != targets[0])
        targets[1] = &body->gameObject();
    Ref<Collider> otherRef(&other);
    Ref<GameObject> refs[2] = {Ref<GameObject>(targets[0]), Ref<GameObject>(targets[1])};
    for (int t = 0; t < 2; ++t) {
        for (size_t i = 0;; ++i) {
            GameObject* g = refs[t].Get();
            if (!g || i >= g->components().size() || !otherRef.Get()) break;
            Component& c = *g->components()[i];
            if (trigger) {
                if (enter)
                    ComponentAccess::TriggerEnter(c, other);
                else
                    ComponentAccess::TriggerExit(c, other);
            } else {
                if (enter)
                    ComponentAccess::CollisionEnter(c, other);
                else
                    ComponentAccess::CollisionExit(c, other);
            }
        }
    }
}

void PhysicsWorldImpl::DropPairsOf(uint32_t id, bool notify) {
    // One call at a time, each taken out before it is made: a call may take further colliders
    // out of the world, and their own exits must still find their pairs.
    auto involves = [id](uint64_t key) { return uint32_t(key >> 32) == id || uint32_t(key) == id; };
    // Calls of the delivery in progress: its exits happen now, its enters never.
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k].done || !involves(events[k].key)) continue;
        events[k].done = true;
        if (!events[k].enter && notify) {
            PhysicsEvent e = events[k];
            DeliverOne(e);
        }
    }
    for (;;) {
        auto it =
            std::find_if(pairs.begin(), pairs.end(), [&](const PhysicsPair& p) { return involves(p.key); });
        if (it == pairs.end()) break;
        const PhysicsPair p = *it;
        pairs.erase(it);
        if (p.entered && notify) DeliverOne({p.key, p.trigger, false});
    }
}

}  // namespace trayek
