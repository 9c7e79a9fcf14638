#pragma once
// The Bullet side of PhysicsWorld: the dynamics world, the registered colliders and bodies, and
// the trigger/contact pair lists carried from step to step. Internal to src/platform/physics.
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsQueryIndex.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace trayek {

class PhysicsVehicle;

// What a Bullet object stands for: its user index says which kind, its user pointer the owner.
enum PhysicsObjectKind : int {
    kColliderObject = 1,  // user pointer: Collider (a fixed collider or a trigger attached to a body)
    kBodyObject = 2,      // user pointer: Rigidbody (its compound holds the solid colliders)
};

// Keeps pairs of objects out of the broadphase: layers that do not meet, parts of one body, and
// pairs where nothing would happen (no body on either side; two solid non-dynamic objects).
struct PhysicsPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The dynamics world, told which objects can move: the per-step box update and the kinematic
// bodies' velocities visit the bodies and the triggers they carry, not every fixed collider of
// the city (those are updated one by one when they move, and sleep otherwise).
struct PhysicsDynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const std::vector<Rigidbody*>* bodies = nullptr;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
};

struct PhysicsPair {
    uint64_t key = 0;  // lower collider id << 32 | higher id
    bool trigger = false;
    bool entered = false;  // its enter call has been delivered
    bool operator<(const PhysicsPair& o) const { return key < o.key; }
};

struct PhysicsEvent {
    uint64_t key;
    bool trigger;
    bool enter;
    bool done = false;
};

struct PhysicsWorldImpl {
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PhysicsDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PhysicsPairFilter filter;
    PhysicsQueryIndex index;  // what rays and overlaps search
    btVector3 gravity{0, -9.81f, 0};

    std::vector<Collider*> colliders{nullptr};  // by id; slot 0 unused
    std::vector<uint32_t> freeIds;
    std::vector<Rigidbody*> bodies;  // registered bodies, in registration order
    std::vector<WheelCollider*> wheels;
    std::vector<Collider*> pendingColliders;
    // The colliders synced every step, by id: all but the still ones. A fixed collider of a static
    // object rests once synced; its transform's watch wakes it when it moves, and a few resting
    // colliders are looked at each step (a rolling check), so a change to their fields is still
    // taken up within a few steps.
    std::vector<uint32_t> awake;
    bool awakeSorted = true;
    uint32_t restCursor = 1;
    static constexpr int kRestChecksPerStep = 16;
    void Wake(Collider& c);
    static void OnWatchedMoved(Transform& moved);
    std::vector<WheelCollider*> pendingWheels;
    uint64_t matrixRevision = 0;
    int addedSinceOptimize = 0;  // fixed objects added since the broadphase trees were rebuilt
    uint64_t steps = 0;
    float lastDt = 0.02f;

    std::vector<PhysicsPair> pairs;    // overlapping pairs after the last delivery, sorted
    std::vector<PhysicsPair> scratch;  // this step's pairs
    std::vector<PhysicsPair> merged;
    std::vector<PhysicsEvent> events;  // calls of the delivery in progress

    // Colliders and wheels.
    void AddCollider(Collider& c);
    // notify: deliver the exit calls of its overlaps now (false while it is being destroyed).
    void RemoveCollider(Collider& c, bool notify);
    void Bind(Collider& c);
    void Unbind(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;
    Rigidbody* FindBody(const Transform& t) const;
    void SyncCollider(Collider& c);
    void SyncColliderFields(Collider& c);
    void SetColliderPose(Collider& c);
    void WakeBodiesIn(const btCollisionObject& object);
    // A fixed collider's object lives in the broadphase only, never in the dynamics world's list
    // of objects: Bullet walks that list twice a step for its islands, so a city of fixed
    // colliders would cost every step. Fixed objects take no part in islands (they never move and
    // never merge two), so the step is the same without them, provided the list keeps the order
    // it would have with them in it: Bullet numbers the islands in list order and that order
    // decides the order the solver meets the contacts in. `order` is that list, fixed objects
    // included, kept as Bullet keeps its own (added at the end, the last moved into a removed
    // one's place); each object's place in it is its user index 3.
    void AddFixedObject(btCollisionObject& o, int group);
    void RemoveFixedObject(btCollisionObject& o);
    void AddToWorld(btCollisionObject& o, int group);
    void RemoveFromWorld(btCollisionObject& o);
    void AddBodyToWorld(btRigidBody& b);
    void RemoveBodyFromWorld(btRigidBody& b);
    void Enlist(btCollisionObject& o);
    void Delist(btCollisionObject& o);
    void RestoreListOrder();  // before a step: the world's list in the order of `order`
    std::vector<btCollisionObject*> order;
    bool orderChanged = false;
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void BindWheel(WheelCollider& w);

    // Bodies.
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void ApplyBodySettings(Rigidbody& b, bool force);
    void UpdateMassProperties(Rigidbody& b);
    void ReaddBody(Rigidbody& b);
    void SyncBody(Rigidbody& b);
    void WriteBack(Rigidbody& b);
    void PlaceAttached(Rigidbody& b);
    void MarkSubtree(Rigidbody& b);
    btTransform BodyTransform(const Rigidbody& b, const glm::vec3& pos, const glm::quat& rot) const;
    void ObjectPose(const Rigidbody& b, glm::vec3& pos, glm::quat& rot) const;
    void RebuildVehicle(Rigidbody& b);

    void FlushPending();
    void SyncAll();
    void Step(float dt);
    void CollectPairs();
    // Calls f(manifold, body0, body1, trigger) for every pair of objects touching after the last
    // step (manifolds with contact points); trigger: either of them takes no contact response.
    template <class F>
    void ForEachTouching(F&& f) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (!m->getNumContacts()) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            const bool trigger = ((o0->getCollisionFlags() | o1->getCollisionFlags()) &
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
            f(*m, o0, o1, trigger);
        }
    }
    void Deliver();
    void DeliverOne(const PhysicsEvent& e);
    void DropPairsOf(uint32_t colliderId, bool notify);
    void FilterPairsAfterMatrixChange();
    void Notify(Collider& self, Collider& other, bool trigger, bool enter);

    uint32_t NewId();
    static uint64_t PairKey(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
    }
    // The collider behind a Bullet object and the part index reported by Bullet.
    static Collider* Resolve(const btCollisionObject* o, int index);
    // What the pair filter needs to know of an object.
    struct FilterInfo {
        const Rigidbody* body = nullptr;
        int layer = 0;
        bool trigger = false;
        bool dynamic = false;
    };
    static FilterInfo InfoOf(const btCollisionObject* o);
    // The broadphase group of a collision layer.
    static int GroupOfLayer(int layer) { return int(1u << (layer & 31)); }
    // Read access for the query code.
    static int LayerOf(const Collider& c) { return c.state_.layer; }
    static bool IsTrigger(const Collider& c) { return c.state_.trigger; }
    static const btCollisionShape* ShapeOf(const Collider& c) { return c.state_.shape; }
    static btCollisionObject* ObjectOf(const Collider& c) { return c.state_.object; }
    static const std::vector<Collider*>& PartsOf(const Rigidbody& b) { return b.children_; }
    static const btCompoundShape* CompoundOf(const Rigidbody& b) { return b.compound_; }
    // The world placement of a collider's shape as Bullet holds it.
    static bool ShapeTransform(const Collider& c, const btCollisionShape*& shape, btTransform& xf);
};

// Closest point on a collider's shape (at its Bullet placement) to a world point; `inside` set
// when the point lies within a solid shape. Meshes give the nearest point found within
// `searchRadius`, or false when none is that close.
bool ClosestPointOnShape(const btCollisionShape* shape, const btTransform& xf, const btVector3& point,
                         float searchRadius, btVector3& closest, bool& inside);

}  // namespace trayek
