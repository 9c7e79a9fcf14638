#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsVehicle.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// Bullet multiplies the two sides' friction and bounciness; the game's materials average them.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Contacts on a triangle mesh take the mesh's face normal near seams between triangles, so
// bodies slide and roll over flat meshes as over one surface. Bullet adjusts only points whose
// second object is the mesh; for the other order the point is turned round and back.
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1) {
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btManifoldPoint t = cp;
        t.m_positionWorldOnA = cp.m_positionWorldOnB;
        t.m_positionWorldOnB = cp.m_positionWorldOnA;
        t.m_localPointA = cp.m_localPointB;
        t.m_localPointB = cp.m_localPointA;
        t.m_normalWorldOnB = -cp.m_normalWorldOnB;
        btAdjustInternalEdgeContacts(t, w0, w1, cp.m_partId0, index0);
        cp.m_normalWorldOnB = -t.m_normalWorldOnB;
        cp.m_positionWorldOnA = t.m_positionWorldOnB;
        cp.m_localPointA = t.m_localPointB;
    }
    return true;
}

// Bodies under this speed (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

int GroupOfLayer(int layer) { return int(1u << (layer & 31)); }

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * (1 + std::abs(a.x)) && d.y <= 1e-5f * (1 + std::abs(a.y)) &&
           d.z <= 1e-5f * (1 + std::abs(a.z));
}

}  // namespace

PhysicsWorldImpl::FilterInfo PhysicsWorldImpl::InfoOf(const btCollisionObject* o) {
    FilterInfo f;
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        f.body = b;
        f.layer = b->layer_;
        f.dynamic = !o->isStaticOrKinematicObject();
    } else if (o->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        f.body = c->state_.body;
        f.layer = c->state_.layer;
        f.trigger = c->state_.trigger;
    }
    return f;
}

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    PhysicsWorldImpl::FilterInfo a = PhysicsWorldImpl::InfoOf(o0), b = PhysicsWorldImpl::InfoOf(o1);
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return LayerCollisionMatrix::Meet(a.layer, b.layer);
}

// ---------------------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gContactAddedCallback = &AdjustMeshContact;
    world.setGravity(gravity);
    // Fixed colliders are updated one by one when they move; only awake objects every step.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    LayerCollisionMatrix::Row(0);  // reads the settings file now, not in the middle of a step
    matrixRevision = LayerCollisionMatrix::Revision();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Objects leave before systems do; anything still here is taken out without calls.
    events.clear();
    pairs.clear();
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies)) RemoveBody(*b);
    for (size_t i = 1; i < colliders.size(); ++i)
        if (Collider* c = colliders[i]) {
            Unbind(*c);
            c->state_ = Collider::State{};
        }
    for (WheelCollider* w : wheels) w->body_ = nullptr, w->index_ = -1;
}

uint32_t PhysicsWorldImpl::NewId() {
    if (!freeIds.empty()) {
        uint32_t id = freeIds.back();
        freeIds.pop_back();
        return id;
    }
    colliders.push_back(nullptr);
    return uint32_t(colliders.size() - 1);
}

Collider* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        if (index >= 0 && index < int(b->children_.size())) return b->children_[index];
        if (b->children_.size() == 1) return b->children_[0];
    }
    return nullptr;
}

// ---- Colliders ------------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider& c) {
    if (c.state_.id) return;
    uint32_t id = NewId();
    colliders[id] = &c;
    c.state_.id = id;
    c.state_.transform = &c.transform();
    c.state_.pendingBind = true;
    pendingColliders.push_back(&c);
}

void PhysicsWorldImpl::RemoveCollider(Collider& c, bool notify) {
    const uint32_t id = c.state_.id;
    if (!id) return;
    DropPairsOf(id, notify);
    Unbind(c);
    pendingColliders.erase(std::remove(pendingColliders.begin(), pendingColliders.end(), &c),
                           pendingColliders.end());
    colliders[id] = nullptr;
    freeIds.push_back(id);
    c.state_ = Collider::State{};
}

Rigidbody* PhysicsWorldImpl::FindBody(const Transform& from) const {
    for (const Transform* t = &from; t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->id_) return rb;
    return nullptr;
}

Rigidbody* PhysicsWorldImpl::FindBody(const Collider& c) const { return FindBody(c.transform()); }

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
        s.localPos = inv * (wpos - body->transform().position());
        s.localRot = glm::normalize(inv * wrot);
        s.body = body;
    }
    if (body && !s.trigger) {
        s.childIndex = int(body->children_.size());
        body->children_.push_back(&c);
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
        o->setActivationState(DISABLE_DEACTIVATION);
        btTransform bx = body->body_->getWorldTransform() *
                         btTransform(btQuaternion::getIdentity(), ToBt(-body->centerOfMass_));
        o->setWorldTransform(bx * ToBt(s.localPos, s.localRot));
        body->triggers_.push_back(&c);
    } else {
        if (s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(ToBt(wpos, wrot));
        o->setActivationState(ISLAND_SLEEPING);
    }
    s.object = o;
    o->setUserIndex2(-1);
    world.addCollisionObject(o, GroupOfLayer(s.layer), -1);
    index.Insert(*o);
    if (!body) {
        WakeBodiesIn(*o);
        ++addedSinceOptimize;
    }
}

void PhysicsWorldImpl::Unbind(Collider& c) {
    Collider::State& s = c.state_;
    if (s.object) {
        index.Remove(*s.object);
        world.removeCollisionObject(s.object);
        delete s.object;
        s.object = nullptr;
        if (s.body) {
            auto& list = s.body->triggers_;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        }
    } else if (s.body && s.childIndex >= 0) {
        // Bullet moves the last child into the removed slot; the body's list does the same.
        Rigidbody& b = *s.body;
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
        s.localPos = localPos;
        s.localRot = localRot;
        if (s.childIndex >= 0) {
            b.compound_->updateChildTransform(s.childIndex, ToBt(s.localPos - b.centerOfMass_, s.localRot),
                                              true);
            b.shapeDirty_ = true;
        }
    } else if (s.object) {
        s.object->setWorldTransform(ToBt(wpos, wrot));
        world.updateSingleAabb(s.object);
        index.Update(*s.object);
        WakeBodiesIn(*s.object);
    }
}

void PhysicsWorldImpl::SyncCollider(Collider& c) {
    Collider::State& s = c.state_;
    if (s.pendingBind) return;
    Transform& t = *s.transform;
    bool rebind = s.trigger != c.isTrigger || s.layer != c.gameObject().layer() || !(s.key == c.Key());
    if (!rebind && t.Version() != s.version) {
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

// ---- Bodies ---------------------------------------------------------------------------------

btTransform PhysicsWorldImpl::BodyTransform(const Rigidbody& b, const glm::vec3& pos,
                                            const glm::quat& rot) const {
    return btTransform(ToBt(rot), ToBt(pos + rot * b.centerOfMass_));
}

void PhysicsWorldImpl::ObjectPose(const Rigidbody& b, glm::vec3& pos, glm::quat& rot) const {
    const btTransform& x = b.body_->getWorldTransform();
    rot = glm::normalize(ToGlm(x.getRotation()));
    pos = ToGlm(x.getOrigin()) - rot * b.centerOfMass_;
}

void PhysicsWorldImpl::MarkSubtree(Rigidbody& b) {
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(true))
        if (c->state_.id && !c->state_.pendingBind) {
            c->state_.pendingBind = true;
            pendingColliders.push_back(c);
        }
    for (WheelCollider* w : b.gameObject().GetComponentsInChildren<WheelCollider>(true))
        if (std::find(wheels.begin(), wheels.end(), w) != wheels.end() && !w->pendingBind_) {
            w->pendingBind_ = true;
            pendingWheels.push_back(w);
        }
}

void PhysicsWorldImpl::AddBody(Rigidbody& b) {
    if (b.id_) return;
    b.id_ = 1;
    b.compound_ = new btCompoundShape(true, 0);
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass, 1e-4f), nullptr, b.compound_,
                                                btVector3(1, 1, 1));
    b.body_ = new btRigidBody(ci);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyObject);
    b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (!b.customCenterOfMass_) b.centerOfMass_ = glm::vec3(0.0f);

    Transform& t = b.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    b.body_->setWorldTransform(BodyTransform(b, pos, rot));
    b.body_->setInterpolationWorldTransform(b.body_->getWorldTransform());
    b.prevPos_ = b.curPos_ = pos;
    b.prevRot_ = b.curRot_ = rot;
    b.seenVersion_ = t.Version();
    b.layer_ = b.gameObject().layer();
    b.appliedKinematic_ = b.isKinematic;
    if (b.isKinematic)
        b.body_->setCollisionFlags(b.body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyBodySettings(b, true);
    UpdateMassProperties(b);
    if (!b.isKinematic) {
        b.body_->setLinearVelocity(ToBt(b.pendingVelocity_));
        b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    }
    b.pendingVelocity_ = b.pendingAngularVelocity_ = glm::vec3(0.0f);
    b.body_->setUserIndex2(-1);
    world.addRigidBody(b.body_, 0, -1);
    index.Insert(*b.body_);
    bodies.push_back(&b);
    MarkSubtree(b);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& b) {
    if (!b.id_) return;
    delete b.vehicle_;
    b.vehicle_ = nullptr;
    for (WheelCollider* w : b.wheels_) {
        w->body_ = nullptr;
        w->index_ = -1;
        if (!w->pendingBind_) {
            w->pendingBind_ = true;
            pendingWheels.push_back(w);
        }
    }
    b.wheels_.clear();
    std::vector<Collider*> attached(b.children_);
    attached.insert(attached.end(), b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : attached) {
        Unbind(*c);
        if (!c->state_.pendingBind) {
            c->state_.pendingBind = true;
            pendingColliders.push_back(c);
        }
    }
    index.Remove(*b.body_);
    world.removeRigidBody(b.body_);
    delete b.body_;
    delete b.compound_;
    b.body_ = nullptr;
    b.compound_ = nullptr;
    b.id_ = 0;
    b.awake_ = false;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
}

void PhysicsWorldImpl::ReaddBody(Rigidbody& b) {
    world.removeRigidBody(b.body_);
    int flags = b.body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body_->setCollisionFlags(flags);
    b.appliedKinematic_ = b.isKinematic;
    b.layer_ = b.gameObject().layer();
    ApplyBodySettings(b, true);
    world.addRigidBody(b.body_, 0, -1);
    UpdateMassProperties(b);  // after adding: sets the query group on the new proxy
    b.body_->activate(true);
}

void PhysicsWorldImpl::ApplyBodySettings(Rigidbody& b, bool force) {
    btRigidBody& rb = *b.body_;
    if (force || b.drag != b.appliedDrag_ || b.angularDrag != b.appliedAngularDrag_) {
        b.appliedDrag_ = b.drag;
        b.appliedAngularDrag_ = b.angularDrag;
        // Bullet keeps (1 - damping)^dt of the velocity each step; this gives e^(-drag × t).
        rb.setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)),
                      1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
    }
    if (force || b.useGravity != b.appliedGravity_) {
        b.appliedGravity_ = b.useGravity;
        rb.setGravity(b.useGravity && !b.isKinematic ? gravity : btVector3(0, 0, 0));
    }
    if (force || b.constraints != b.appliedConstraints_) {
        b.appliedConstraints_ = b.constraints;
        const int k = b.constraints;
        rb.setLinearFactor(btVector3(k & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                     k & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                     k & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
        rb.setAngularFactor(btVector3(k & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                      k & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                      k & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    }
    if (b.mass != b.appliedMass_) b.shapeDirty_ = true;
    const bool awake = b.neverSleep || b.isKinematic || !b.wheels_.empty() || b.vehicle_;
    if (force || awake != b.awake_) {
        b.awake_ = awake;
        if (awake)
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else
            rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
}

void PhysicsWorldImpl::UpdateMassProperties(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    btCompoundShape& shape = *b.compound_;
    const int n = int(b.children_.size());

    glm::vec3 com = b.centerOfMass_;
    if (!b.customCenterOfMass_) {
        // The solid colliders' centres weighted by the volume of their boxes.
        glm::vec3 sum(0.0f);
        float total = 0;
        for (Collider* c : b.children_) {
            btVector3 lo, hi;
            c->state_.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            float v = std::max(d.x() * d.y() * d.z(), 1e-9f);
            sum += c->state_.localPos * v;
            total += v;
        }
        com = total > 0 ? sum / total : glm::vec3(0.0f);
    }
    if (com != b.centerOfMass_) {
        // The object keeps its pose; Bullet's body frame moves with the centre of mass.
        glm::vec3 pos;
        glm::quat rot;
        ObjectPose(b, pos, rot);
        b.centerOfMass_ = com;
        rb.setWorldTransform(BodyTransform(b, pos, rot));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    }
    for (int i = 0; i < n; ++i) {
        const Collider::State& s = b.children_[i]->state_;
        shape.updateChildTransform(i, ToBt(s.localPos - com, s.localRot), false);
    }
    shape.recalculateLocalAabb();

    b.appliedMass_ = b.mass;
    const float mass = std::max(b.mass, 1e-4f);
    if (b.isKinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks massless bodies fixed; a kinematic body moves and stays awake.
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        btVector3 inertia(0.4f * mass, 0.4f * mass, 0.4f * mass);
        if (n > 0) shape.calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
    }
    rb.updateInertiaTensor();

    float friction = 0, bounce = 0;
    uint32_t group = 0;
    for (Collider* c : b.children_) {
        friction += c->friction;
        bounce += c->bounciness;
        group |= 1u << (c->state_.layer & 31);
    }
    rb.setFriction(n ? friction / n : 0.6f);
    rb.setRestitution(n ? bounce / n : 0.0f);
    if (btBroadphaseProxy* proxy = rb.getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = int(group);
        world.updateSingleAabb(&rb);
    }
    index.Update(rb);
    b.shapeDirty_ = false;
}

void PhysicsWorldImpl::PlaceAttached(Rigidbody& b) {
    if (b.triggers_.empty()) return;
    const btTransform bx =
        b.body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.centerOfMass_));
    for (Collider* c : b.triggers_) {
        c->state_.object->setWorldTransform(bx * ToBt(c->state_.localPos, c->state_.localRot));
        world.updateSingleAabb(c->state_.object);
        index.Update(*c->state_.object);
    }
}

void PhysicsWorldImpl::RebuildVehicle(Rigidbody& b) {
    b.vehicleDirty_ = false;
    delete b.vehicle_;
    b.vehicle_ = nullptr;
    for (size_t i = 0; i < b.wheels_.size(); ++i) b.wheels_[i]->index_ = int(i);
    if (!b.wheels_.empty()) b.vehicle_ = new PhysicsVehicle(index, b);
    ApplyBodySettings(b, false);
}

void PhysicsWorldImpl::SyncBody(Rigidbody& b) {
    if (b.isKinematic != b.appliedKinematic_ || b.layer_ != b.gameObject().layer()) ReaddBody(b);
    ApplyBodySettings(b, false);
    if (b.shapeDirty_) UpdateMassProperties(b);
    btRigidBody& rb = *b.body_;

    Transform& t = b.transform();
    if (t.Version() != b.seenVersion_) {
        // Moved by code: a teleport, keeping the velocity.
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        rb.setWorldTransform(BodyTransform(b, pos, rot));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
        world.updateSingleAabb(&rb);
        index.Update(rb);
        b.prevPos_ = b.curPos_ = pos;
        b.prevRot_ = b.curRot_ = rot;
        b.seenVersion_ = t.Version();
    }
    if (b.hasMoveTarget_ || b.hasMoveRotation_) {
        const glm::vec3 pos = b.hasMoveTarget_ ? b.movePos_ : b.curPos_;
        const glm::quat rot = b.hasMoveRotation_ ? b.moveRot_ : b.curRot_;
        b.hasMoveTarget_ = b.hasMoveRotation_ = false;
        rb.setWorldTransform(BodyTransform(b, pos, rot));
        if (!b.isKinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
        index.Update(rb);
        b.moved_ = true;
    }
    for (WheelCollider* w : b.wheels_)
        if (w->transform().Version() != w->seenVersion_) BindWheel(*w);
    if (b.vehicleDirty_) RebuildVehicle(b);
    PlaceAttached(b);
}

void PhysicsWorldImpl::WriteBack(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    Transform& t = b.transform();
    const bool write = b.isKinematic ? b.moved_ : rb.isActive();
    b.moved_ = false;
    if (write) {
        glm::vec3 pos;
        glm::quat rot;
        ObjectPose(b, pos, rot);
        b.prevPos_ = b.curPos_;
        b.prevRot_ = b.curRot_;
        b.curPos_ = pos;
        b.curRot_ = rot;
        t.SetPositionAndRotation(pos, rot);
        b.seenVersion_ = t.Version();
        for (Collider* c : b.children_) c->state_.version = c->state_.transform->Version();
        for (Collider* c : b.triggers_) c->state_.version = c->state_.transform->Version();
        for (WheelCollider* w : b.wheels_) w->seenVersion_ = w->transform().Version();
        index.Update(rb);
    } else {
        b.prevPos_ = b.curPos_;
        b.prevRot_ = b.curRot_;
    }
    PlaceAttached(b);
    if (b.vehicle_) b.vehicle_->PostStep();
}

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
        world.removeRigidBody(b->body_);
        world.addRigidBody(b->body_, 0, -1);
        UpdateMassProperties(*b);
        b->body_->activate(true);
        for (Collider* c : b->triggers_) {
            world.removeCollisionObject(c->state_.object);
            world.addCollisionObject(c->state_.object, GroupOfLayer(c->state_.layer), -1);
        }
    }
}

void PhysicsWorldImpl::SyncAll() {
    FlushPending();
    if (matrixRevision != LayerCollisionMatrix::Revision()) FilterPairsAfterMatrixChange();
    for (size_t i = 1; i < colliders.size(); ++i)
        if (Collider* c = colliders[i]) SyncCollider(*c);
    for (Rigidbody* b : bodies) SyncBody(*b);
}

void PhysicsWorldImpl::Step(float dt) {
    lastDt = dt;
    SyncAll();
    for (Rigidbody* b : bodies)
        if (b->vehicle_) b->vehicle_->PreStep(dt);
    world.stepSimulation(dt, 0, dt);
    for (Rigidbody* b : bodies) WriteBack(*b);
    ++steps;
    CollectPairs();
    Deliver();
}

void PhysicsWorldImpl::CollectPairs() {
    scratch.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (!points) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = ((o0->getCollisionFlags() | o1->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (trigger && p.getDistance() > 0) continue;
            Collider* a = Resolve(o0, p.m_index0);
            Collider* b = Resolve(o1, p.m_index1);
            if (!a || !b || a == b || !a->state_.id || !b->state_.id) continue;
            scratch.push_back({PairKey(a->state_.id, b->state_.id), trigger, false});
        }
    }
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

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Current().System<PhysicsWorld>(); }

void PhysicsWorld::PhysicsStep(float dt) { impl_->Step(dt); }

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->gravity); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->gravity = ToBt(g);
    impl_->world.setGravity(impl_->gravity);
    for (Rigidbody* b : impl_->bodies) {
        impl_->ApplyBodySettings(*b, true);
        b->body_->activate(true);
    }
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size() - 1 - impl_->freeIds.size()); }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::vehicleCount() const {
    int n = 0;
    for (Rigidbody* b : impl_->bodies) n += b->vehicle_ != nullptr;
    return n;
}
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace trayek
