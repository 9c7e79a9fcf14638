/*
 * Keeps Rigidbody components and their Bullet bodies in agreement, in both directions. SyncBody
 * carries changed settings, moved transforms and move targets into Bullet before a step, and
 * WriteBack copies the resulting pose to the transform afterwards. Bullet's frame sits at the
 * centre of mass while the object's pose is at its pivot, so poses pass through BodyTransform or
 * ObjectPose. Copies of the applied settings and transform version numbers show what has changed
 * since the last pass. Adding or removing a body queues its colliders and wheels to be bound
 * again.
 */
#include "platform/physics/PhysicsVehicle.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// Bodies under this speed (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

}  // namespace

// ---- Bodies ---------------------------------------------------------------------------------

btTransform PhysicsWorldImpl::BodyTransform(const Rigidbody& b, const glm::vec3& pos,
                                            const glm::quat& rot) const {
    // The offset turns with the object: with a centre of mass at (0, 1, 0) and a quarter turn
    // about Z, Bullet's origin lies at pos + (-1, 0, 0).
    return btTransform(ToBt(rot), ToBt(pos + rot * b.centerOfMass_));
}

// The inverse of BodyTransform. It uses the stored centerOfMass_, which must be the one the Bullet
// pose was built with.
void PhysicsWorldImpl::ObjectPose(const Rigidbody& b, glm::vec3& pos, glm::quat& rot) const {
    const btTransform& x = b.body_->getWorldTransform();
    rot = glm::normalize(ToGlm(x.getRotation()));
    pos = ToGlm(x.getOrigin()) - rot * b.centerOfMass_;
}

// Queues the registered colliders and wheels below the body so that they are bound again with this
// body present. The pending flags keep a component from being queued twice.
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

// Does nothing for a body already added. The compound starts empty; colliders join it when the
// queue filled by MarkSubtree is worked through. The Bullet body and compound are owned through
// raw pointers until RemoveBody deletes them.
void PhysicsWorldImpl::AddBody(Rigidbody& b) {
    if (b.id_) return;
    b.id_ = 1;
    b.compound_ = new btCompoundShape(true, 0);
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass, 1e-4f), nullptr, b.compound_,
                                                btVector3(1, 1, 1));
    b.body_ = new btRigidBody(ci);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyObject);
    // Without this flag Bullet would overwrite the body's own gravity when it is added to the
    // world or the world's gravity changes, and useGravity would have no effect.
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
    // Recording the version keeps the first SyncBody from taking the starting pose for a teleport.
    b.seenVersion_ = t.Version();
    b.layer_ = b.gameObject().layer();
    b.appliedKinematic_ = b.isKinematic;
    if (b.isKinematic)
        b.body_->setCollisionFlags(b.body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyBodySettings(b, true);
    UpdateMassProperties(b);
    // Velocities set before the Bullet body existed are applied now; a kinematic body drops them.
    if (!b.isKinematic) {
        b.body_->setLinearVelocity(ToBt(b.pendingVelocity_));
        b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    }
    b.pendingVelocity_ = b.pendingAngularVelocity_ = glm::vec3(0.0f);
    b.body_->setUserIndex2(-1);
    AddBodyToWorld(*b.body_);
    index.Insert(*b.body_);
    bodies.push_back(&b);
    MarkSubtree(b);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& b) {
    if (!b.id_) return;
    // The vehicle holds references to this body, so it goes before the Bullet body is deleted.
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
    // Working on a copy keeps the loop valid whatever Unbind does to the body's own lists.
    std::vector<Collider*> attached(b.children_);
    attached.insert(attached.end(), b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : attached) {
        Unbind(*c);
        if (!c->state_.pendingBind) {
            c->state_.pendingBind = true;
            pendingColliders.push_back(c);
        }
    }
    // The index and the world must let go of the body before it is deleted, and the body goes
    // before the compound it points to.
    index.Remove(*b.body_);
    RemoveBodyFromWorld(*b.body_);
    delete b.body_;
    delete b.compound_;
    b.body_ = nullptr;
    b.compound_ = nullptr;
    b.id_ = 0;
    b.awake_ = false;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
}

// Taking the body out and adding it again makes Bullet filter its pairs afresh, as the pair filter
// depends on the layer and the kinematic flag. Settings are forced because gravity also depends on
// isKinematic.
void PhysicsWorldImpl::ReaddBody(Rigidbody& b) {
    RemoveBodyFromWorld(*b.body_);
    int flags = b.body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body_->setCollisionFlags(flags);
    b.appliedKinematic_ = b.isKinematic;
    b.layer_ = b.gameObject().layer();
    ApplyBodySettings(b, true);
    AddBodyToWorld(*b.body_);
    UpdateMassProperties(b);  // after adding: sets the query group on the new proxy
    b.body_->activate(true);
}

// Sends only settings that differ from their applied copies, unless force is set. Force is needed
// when Bullet's side is new or when something outside the comparisons has changed, such as the
// world's gravity or isKinematic.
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
    // A new mass only marks the body, since the inertia must be worked out from the shapes as
    // well; SyncBody calls UpdateMassProperties straight after this.
    if (b.mass != b.appliedMass_) b.shapeDirty_ = true;
    const bool awake = b.neverSleep || b.isKinematic || !b.wheels_.empty() || b.vehicle_;
    // Bullet's plain setter refuses to leave DISABLE_DEACTIVATION, so the state is forced both
    // ways. Unchanged bodies are skipped, or a sleeping one would be woken at every sync.
    if (force || awake != b.awake_) {
        b.awake_ = awake;
        if (awake)
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else
            rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
}

// Rebuilds all that follows from the solid colliders: centre of mass, child poses, inertia,
// surface values and layer bits. The centre comes first because the child poses and the inertia
// are measured from it.
void PhysicsWorldImpl::UpdateMassProperties(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    btCompoundShape& shape = *b.compound_;
    const int n = int(b.children_.size());

    glm::vec3 com = b.centerOfMass_;
    if (!b.customCenterOfMass_) {
        // The solid colliders' centres weighted by the volume of their boxes.
        glm::vec3 sum(0.0f);
        float total = 0;
        // Volumes of 1 at x = 0 and 2 at x = 3 put the centre at x = 2. The floor lets a flat
        // shape still count and keeps total above 0 once there is a collider.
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
        // The pose must be read before the new centre is stored, since ObjectPose subtracts the
        // old one; the other way round the object would jump by the difference.
        ObjectPose(b, pos, rot);
        b.centerOfMass_ = com;
        rb.setWorldTransform(BodyTransform(b, pos, rot));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    }
    // Child i of the compound must belong to children_[i]. Passing false puts off the bounds,
    // which are then recalculated once after the loop.
    for (int i = 0; i < n; ++i) {
        const Collider::State& s = b.children_[i]->state_;
        shape.updateChildTransform(i, ToBt(s.localPos - com, s.localRot), false);
    }
    shape.recalculateLocalAabb();

    b.appliedMass_ = b.mass;
    // Bullet treats a mass of 0 as immovable, so a dynamic body keeps a small positive mass.
    const float mass = std::max(b.mass, 1e-4f);
    if (b.isKinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks massless bodies fixed; a kinematic body moves and stays awake.
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // The inertia of a solid sphere of radius 1 (2/5 of the mass) stands in while the body has
        // no colliders, so that it can still turn.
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
        // One bit for each layer in use: colliders on layers 0 and 3 give 9. The mask keeps the
        // shift within 32 bits.
        group |= 1u << (c->state_.layer & 31);
    }
    rb.setFriction(n ? friction / n : 0.6f);
    rb.setRestitution(n ? bounce / n : 0.0f);
    // AddBody calls this before the body enters the world, when there is no proxy yet.
    if (btBroadphaseProxy* proxy = rb.getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = int(group);
        world.updateSingleAabb(&rb);
    }
    index.Update(rb);
    b.shapeDirty_ = false;
}

// Triggers are Bullet objects of their own rather than compound children, so they don't follow the
// body by themselves. bx is the object's pivot pose, because their local poses are measured from
// the pivot and not from the centre of mass.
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
    // The numbers match the order in which the PhysicsVehicle constructor adds the wheels.
    for (size_t i = 0; i < b.wheels_.size(); ++i) b.wheels_[i]->index_ = int(i);
    if (!b.wheels_.empty()) b.vehicle_ = new PhysicsVehicle(index, b);
    // Having a vehicle keeps a body awake, so the sleep setting is looked at again once it has
    // been made or dropped.
    ApplyBodySettings(b, false);
}

// The order matters: mass properties may move the centre of mass, which each pose below is built
// from, and triggers are placed last, from the final pose.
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
        // Both poses are set alike, so the jump does not look like motion between two steps.
        b.prevPos_ = b.curPos_ = pos;
        b.prevRot_ = b.curRot_ = rot;
        b.seenVersion_ = t.Version();
    }
    if (b.hasMoveTarget_ || b.hasMoveRotation_) {
        // A missing half comes from the current pose, which already includes a teleport made just
        // above.
        const glm::vec3 pos = b.hasMoveTarget_ ? b.movePos_ : b.curPos_;
        const glm::quat rot = b.hasMoveRotation_ ? b.moveRot_ : b.curRot_;
        b.hasMoveTarget_ = b.hasMoveRotation_ = false;
        rb.setWorldTransform(BodyTransform(b, pos, rot));
        // Bullet works out a kinematic body's velocity from the gap between its interpolation and
        // world transforms, so that gap is left open: 0.1 m in a 0.02 s step reads as 5 m/s. A
        // dynamic body keeps its own velocity.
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
    // Kinematic bodies are written only after a move target, dynamic ones only while awake, so
    // resting objects leave their transforms untouched.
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
        // Writing the pose changes the transform versions. They are recorded for the body and its
        // attached parts, or the next sync would take the simulation's own motion for a move made
        // by code.
        b.seenVersion_ = t.Version();
        for (Collider* c : b.children_) c->state_.version = c->state_.transform->Version();
        for (Collider* c : b.triggers_) c->state_.version = c->state_.transform->Version();
        for (WheelCollider* w : b.wheels_) w->seenVersion_ = w->transform().Version();
        index.Update(rb);
    } else {
        // With no new pose the previous one catches up, so the pair shows a body at rest.
        b.prevPos_ = b.curPos_;
        b.prevRot_ = b.curRot_;
    }
    // Triggers and wheels follow last, once the body has its pose after the step.
    PlaceAttached(b);
    if (b.vehicle_) b.vehicle_->PostStep();
}

}  // namespace trayek
