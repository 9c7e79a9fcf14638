/*
 * Registers colliders and wheels with the Bullet world and keeps their Bullet shapes and objects
 * in step with the components. Adding only gives out an id and queues; FlushPending later calls
 * Bind or BindWheel, and SyncAll then runs SyncCollider on the awake colliders, which moves,
 * updates or rebinds them. A bound solid collider under a body becomes a child of that body's
 * compound, a trigger under a body gets its own object in the dynamics world, and a collider
 * without a body gets a fixed object in the broadphase only. Unbind undoes whichever of the three
 * was made, so the fields in state_ must match what Bullet holds.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// The tolerance grows with the size of a: a component of 0 allows a difference of 1e-5, one of 99
// allows 1e-3. Rounding in a recomputed world scale therefore doesn't force a new shape.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * (1 + std::abs(a.x)) && d.y <= 1e-5f * (1 + std::abs(a.y)) &&
           d.z <= 1e-5f * (1 + std::abs(a.z));
}

}  // namespace

// ---- Colliders ------------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider& c) {
    // Id 0 means unregistered, which is why slot 0 of the table stays empty; a second call changes
    // nothing.
    if (c.state_.id) return;
    uint32_t id = NewId();
    colliders[id] = &c;
    c.state_.id = id;
    c.state_.transform = &c.transform();
    c.state_.pendingBind = true;
    pendingColliders.push_back(&c);
    Wake(c);
}

void PhysicsWorldImpl::Wake(Collider& c) {
    c.state_.resting = false;
    if (c.state_.awake) return;
    c.state_.awake = true;
    // Equality counts as unsorted too: a removed collider's id can linger at the end of the list
    // and be given out again. If the list ends in 7, waking 5 or a new 7 clears the flag, and
    // SyncAll then sorts and drops the duplicate.
    if (!awake.empty() && awake.back() >= c.state_.id) awakeSorted = false;
    awake.push_back(c.state_.id);
}

// One object may carry several colliders, so each registered one on it is woken.
void PhysicsWorldImpl::OnWatchedMoved(Transform& moved) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return;
    for (const auto& comp : moved.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state_.id) w->impl().Wake(*c);
}

void PhysicsWorldImpl::RemoveCollider(Collider& c, bool notify) {
    const uint32_t id = c.state_.id;
    if (!id) return;
    // The exit calls come first because DeliverOne looks up both sides in the table, so this
    // collider must still be in its slot. Its id goes back to the free list only after the slot is
    // emptied. A leftover entry in the awake list is harmless, as SyncAll skips ids that no longer
    // match an awake collider.
    DropPairsOf(id, notify);
    Unbind(c);
    pendingColliders.erase(std::remove(pendingColliders.begin(), pendingColliders.end(), &c),
                           pendingColliders.end());
    colliders[id] = nullptr;
    freeIds.push_back(id);
    c.state_ = Collider::State{};
}

// The search starts at the transform itself and goes up through its parents, so the nearest
// registered body wins. A body with no id yet is passed over and the walk goes on.
Rigidbody* PhysicsWorldImpl::FindBody(const Transform& from) const {
    for (const Transform* t = &from; t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->id_) return rb;
    return nullptr;
}

Rigidbody* PhysicsWorldImpl::FindBody(const Collider& c) const { return FindBody(c.transform()); }

// Can be called on a bound collider, since the old shape and object are dropped first. The
// compared fields are recorded before the shape is built, so a shape that fails isn't retried each
// sync, only after a change that asks for a rebind.
void PhysicsWorldImpl::Bind(Collider& c) {
    Unbind(c);
    Collider::State& s = c.state_;
    s.pendingBind = false;
    Transform& t = c.transform();
    s.transform = &t;
    s.version = t.Version();
    s.layer = c.gameObject().layer();
    s.trigger = c.isTrigger;
    s.key = c.Key();
    s.friction = c.friction;
    s.bounciness = c.bounciness;
    s.scale = glm::abs(t.lossyScale());
    Rigidbody* body = FindBody(c);
    s.shape = c.BuildShape(s.scale, body != nullptr && !c.isTrigger);
    if (!s.shape) return;  // nothing to collide with (the shape's own error was logged)

    const glm::vec3 wpos = t.TransformPoint(c.center);
    const glm::quat wrot = t.rotation();
    if (body) {
        const glm::quat brot = body->transform().rotation();
        const glm::quat inv = glm::inverse(brot);
        // The pose is kept in the body's frame but in world units, without its scale. With the
        // body at (10,0,0) turned 90 degrees about y, a collider at (10,0,-2) gets the local
        // position (2,0,0).
        s.localPos = inv * (wpos - body->transform().position());
        s.localRot = glm::normalize(inv * wrot);
        s.body = body;
    }
    if (body && !s.trigger) {
        // The index is taken before the push, so it is the place of this collider in both
        // children_ and the compound. The two lists must stay in the same order.
        s.childIndex = int(body->children_.size());
        body->children_.push_back(&c);
        // The compound's origin is the centre of mass, not the object's origin: a part at local
        // (0,1,0) with the centre at (0,0.5,0) is added at (0,0.5,0).
        body->compound_->addChildShape(ToBt(s.localPos - body->centerOfMass_, s.localRot), s.shape);
        body->shapeDirty_ = true;
        return;
    }
    auto* o = new btCollisionObject();
    o->setCollisionShape(s.shape);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderObject);
    o->setFriction(c.friction);
    o->setRestitution(c.bounciness);
    int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (body) {
        // A trigger carried by a body: its own object, placed at the body's pose every step.
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Kept active so that its overlaps are still tested while the other object sleeps; Bullet
        // skips pairs in which both are inactive.
        o->setActivationState(DISABLE_DEACTIVATION);
        // Shifting back by the centre of mass turns Bullet's body pose into the pose of the body's
        // object, which localPos is relative to.
        btTransform bx = body->body_->getWorldTransform() *
                         btTransform(btQuaternion::getIdentity(), ToBt(-body->centerOfMass_));
        o->setWorldTransform(bx * ToBt(s.localPos, s.localRot));
        body->triggers_.push_back(&c);
    } else {
        if (s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(ToBt(wpos, wrot));
        // Asleep, it adds no contact work against sleeping bodies; an awake body is enough to have
        // the pair tested.
        o->setActivationState(ISLAND_SLEEPING);
    }
    s.object = o;
    o->setUserIndex2(-1);
    if (body)
        AddToWorld(*o, GroupOfLayer(s.layer));
    else
        AddFixedObject(*o, GroupOfLayer(s.layer));
    index.Insert(*o);
    if (!body) {
        WakeBodiesIn(*o);
        // FlushPending rebuilds the trees once this passes 64 and an eighth of the table: with 800
        // slots, at the 101st added object.
        ++addedSinceOptimize;
    }
}

// Does nothing harmful on a collider that was never bound or has no shape. The shape is deleted
// last because the object or the compound refers to it until then, and WakeBodiesIn reads its box.
void PhysicsWorldImpl::Unbind(Collider& c) {
    Collider::State& s = c.state_;
    if (s.object) {
        index.Remove(*s.object);
        // Only objects in the dynamics world's list have an index there, which tells a carried
        // trigger from a fixed object.
        if (s.object->getWorldArrayIndex() >= 0) {
            RemoveFromWorld(*s.object);
        } else {
            // A body asleep on it would otherwise hang where it was held up.
            WakeBodiesIn(*s.object);
            RemoveFixedObject(*s.object);
        }
        delete s.object;
        s.object = nullptr;
        if (s.body) {
            auto& list = s.body->triggers_;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        }
    } else if (s.body && s.childIndex >= 0) {
        // Bullet moves the last child into the removed slot; the body's list does the same.
        Rigidbody& b = *s.body;
        // Removing slot 0 of A, B, C puts C in slot 0 with childIndex 0. If the removed collider
        // is itself the last, it is written over itself and its index is cleared at the end.
        const int slot = s.childIndex;
        b.compound_->removeChildShapeByIndex(slot);
        Collider* last = b.children_.back();
        b.children_[slot] = last;
        last->state_.childIndex = slot;
        b.children_.pop_back();
        b.shapeDirty_ = true;
    }
    delete s.shape;
    s.shape = nullptr;
    s.body = nullptr;
    s.childIndex = -1;
}

void PhysicsWorldImpl::AddFixedObject(btCollisionObject& o, int group) {
    // As the world would add it, but only to the broadphase: pairs with the bodies, sweeps and
    // the waking of bodies near it all go through its proxy.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(
        broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, group, -1, &dispatcher));
    Enlist(o);
}

void PhysicsWorldImpl::RemoveFixedObject(btCollisionObject& o) {
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o.setBroadphaseHandle(nullptr);
    }
    Delist(o);
}

void PhysicsWorldImpl::AddToWorld(btCollisionObject& o, int group) {
    world.addCollisionObject(&o, group, -1);
    Enlist(o);
}

void PhysicsWorldImpl::RemoveFromWorld(btCollisionObject& o) {
    world.removeCollisionObject(&o);
    Delist(o);
}

void PhysicsWorldImpl::AddBodyToWorld(btRigidBody& b) {
    world.addRigidBody(&b, 0, -1);
    Enlist(b);
}

void PhysicsWorldImpl::RemoveBodyFromWorld(btRigidBody& b) {
    world.removeRigidBody(&b);
    Delist(b);
}

// The index stored here lets Delist find the object without a search.
void PhysicsWorldImpl::Enlist(btCollisionObject& o) {
    o.setUserIndex3(int(order.size()));
    order.push_back(&o);
}

void PhysicsWorldImpl::Delist(btCollisionObject& o) {
    const int slot = o.getUserIndex3();
    // An object that isn't listed, or was already taken out, is left alone.
    if (slot < 0 || slot >= int(order.size()) || order[size_t(slot)] != &o) return;
    btCollisionObject* last = order.back();
    order[size_t(slot)] = last;
    // If the object is itself the last, this writes its old slot back, so the reset to -1 has to
    // come afterwards.
    last->setUserIndex3(slot);
    order.pop_back();
    o.setUserIndex3(-1);
    // Bullet's own list moved its own last object into the place, which may be another one.
    if (last != &o) orderChanged = true;
}

// Example: `order` is A, B, C, F with F fixed, and A is removed. `order` becomes F, B, C while
// Bullet's list becomes C, B; sorting by user index 3 gives B, C again.
void PhysicsWorldImpl::RestoreListOrder() {
    if (!orderChanged) return;
    orderChanged = false;
    btCollisionObjectArray& list = world.getCollisionObjectArray();
    const int n = list.size();
    if (n == 0) return;
    std::sort(&list[0], &list[0] + n, [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getUserIndex3() < b->getUserIndex3();
    });
    // Bullet removes an object by this stored index, so it must follow the new order.
    for (int i = 0; i < n; ++i) list[i]->setWorldArrayIndex(i);
}

// Tests boxes, not shapes, so a body merely near the object may wake as well. A carried trigger
// that is hit wakes its body.
void PhysicsWorldImpl::WakeBodiesIn(const btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kBodyObject) {
                o->activate(true);
            } else if (o->getUserIndex() == kColliderObject) {
                auto* c = static_cast<Collider*>(o->getUserPointer());
                if (c->state_.body && c->state_.body->body_) c->state_.body->body_->activate(true);
            }
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, waker);
}

void PhysicsWorldImpl::SetColliderPose(Collider& c) {
    Collider::State& s = c.state_;
    Transform& t = *s.transform;
    const glm::vec3 wpos = t.TransformPoint(c.center);
    const glm::quat wrot = t.rotation();
    if (s.body) {
        Rigidbody& b = *s.body;
        const glm::quat inv = glm::inverse(b.transform().rotation());
        const glm::vec3 localPos = inv * (wpos - b.transform().position());
        const glm::quat localRot = glm::normalize(inv * wrot);
        // A body moved by code moves its parts with it; only a part moved on the body counts.
        if (glm::distance(localPos, s.localPos) < 1e-5f &&
            std::abs(glm::dot(localRot, s.localRot)) > 1 - 1e-7f)
            return;
        // A smaller shift returns above without being stored, so slow drift adds up against the
        // old pose until it counts. A carried trigger has no child index and only gets its stored
        // pose changed here.
        s.localPos = localPos;
        s.localRot = localRot;
        if (s.childIndex >= 0) {
            b.compound_->updateChildTransform(s.childIndex, ToBt(s.localPos - b.centerOfMass_, s.localRot),
                                              true);
            b.shapeDirty_ = true;
        }
    } else if (s.object) {
        s.object->setWorldTransform(ToBt(wpos, wrot));
        // The object is not in the world's list, so its box has to be refreshed here for the
        // broadphase to find it at the new place.
        world.updateSingleAabb(s.object);
        index.Update(*s.object);
        WakeBodiesIn(*s.object);
    }
}

void PhysicsWorldImpl::SyncCollider(Collider& c) {
    Collider::State& s = c.state_;
    // Not bound yet, so there is nothing to compare; FlushPending does the binding.
    if (s.pendingBind) return;
    SyncColliderFields(c);
    // A fixed collider of a static object that is in the world as it should be rests from now on.
    s.resting = !s.pendingBind && !s.body && c.gameObject().isStatic;
    if (s.resting) s.transform->Watch(Transform::kWatchPhysics);
}

void PhysicsWorldImpl::SyncColliderFields(Collider& c) {
    Collider::State& s = c.state_;
    Transform& t = *s.transform;
    bool rebind = s.trigger != c.isTrigger || s.layer != c.gameObject().layer() || !(s.key == c.Key());
    if (!rebind && t.Version() != s.version) {
        // Scale is built into the shape and the body decides where the shape lives, so a change of
        // either needs a rebind. Other movement only updates the pose.
        if (!SameScale(glm::abs(t.lossyScale()), s.scale) || FindBody(c) != s.body) {
            rebind = true;
        } else {
            s.version = t.Version();
            if (s.shape) SetColliderPose(c);
        }
    }
    if (rebind) {
        Bind(c);
        return;
    }
    if (s.friction != c.friction || s.bounciness != c.bounciness) {
        s.friction = c.friction;
        s.bounciness = c.bounciness;
        if (s.object) {
            s.object->setFriction(c.friction);
            s.object->setRestitution(c.bounciness);
        } else if (s.body) {
            // A solid part has no object of its own; marking the body makes FlushPending run
            // UpdateMassProperties on it.
            s.body->shapeDirty_ = true;
        }
    }
}

// ---- Wheels ---------------------------------------------------------------------------------

void PhysicsWorldImpl::AddWheel(WheelCollider& w) {
    if (std::find(wheels.begin(), wheels.end(), &w) != wheels.end()) return;
    wheels.push_back(&w);
    w.pendingBind_ = true;
    pendingWheels.push_back(&w);
}

// The wheel is taken out of the body's list and both of the world's lists, so no pointer to it
// stays behind in them.
void PhysicsWorldImpl::RemoveWheel(WheelCollider& w) {
    if (Rigidbody* b = w.body_) {
        b->wheels_.erase(std::remove(b->wheels_.begin(), b->wheels_.end(), &w), b->wheels_.end());
        b->vehicleDirty_ = true;
    }
    w.body_ = nullptr;
    w.index_ = -1;
    w.pendingBind_ = false;
    wheels.erase(std::remove(wheels.begin(), wheels.end(), &w), wheels.end());
    pendingWheels.erase(std::remove(pendingWheels.begin(), pendingWheels.end(), &w), pendingWheels.end());
}

void PhysicsWorldImpl::BindWheel(WheelCollider& w) {
    w.pendingBind_ = false;
    Rigidbody* body = FindBody(w.transform());
    // With the same body the lists stay as they are and no vehicle rebuild is asked for; only the
    // local pose below is taken again.
    if (w.body_ != body) {
        if (Rigidbody* old = w.body_) {
            old->wheels_.erase(std::remove(old->wheels_.begin(), old->wheels_.end(), &w), old->wheels_.end());
            old->vehicleDirty_ = true;
        }
        w.body_ = body;
        w.index_ = -1;
        if (body) {
            body->wheels_.push_back(&w);
            body->vehicleDirty_ = true;
        }
    }
    w.seenVersion_ = w.transform().Version();
    if (body) {
        const glm::quat inv = glm::inverse(body->transform().rotation());
        w.localPos_ = inv * (w.transform().position() - body->transform().position());
        w.localRot_ = glm::normalize(inv * w.transform().rotation());
    }
}

}  // namespace trayek
