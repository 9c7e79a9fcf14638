#include "platform/physics/PhysicsWorld.h"
// The physics world's set-up, its pair filter and its public face. The rest of PhysicsWorldImpl is
// in PhysicsWorldColliders.cpp, PhysicsWorldBodies.cpp and PhysicsWorldSteps.cpp.

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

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

void PhysicsDynamicsWorld::updateAabbs() {
    if (!bodies || m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    auto update = [this](btCollisionObject* o) {
        if (o && o->getBroadphaseHandle() && o->isActive()) updateSingleAabb(o);
    };
    for (Rigidbody* b : *bodies) {
        update(b->body_);
        for (Collider* c : b->triggers_) update(PhysicsWorldImpl::ObjectOf(*c));
    }
}

void PhysicsDynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (!bodies) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    for (Rigidbody* b : *bodies)
        if (btRigidBody* body = b->body_;
            body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
}

PhysicsWorldImpl::PhysicsWorldImpl() {
    world.bodies = &bodies;
    Transform::SetMoveHook(Transform::kWatchPhysics, &PhysicsWorldImpl::OnWatchedMoved);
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

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() {
    if (last_ == this) last_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Find() {
    // Every ray asks: the world found last is kept with its engine, so the system lookup runs once.
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (last_ && lastEngine_ == e) return last_;
    PhysicsWorld* w = e->FindSystem<PhysicsWorld>();
    if (w) {
        last_ = w;
        lastEngine_ = e;
    }
    return w;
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
