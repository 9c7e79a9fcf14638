/*
 * Answers spatial questions about the physics world: rays, sphere overlaps, sphere sweeps and
 * contact lists, along with access to layer rules and gravity. A ray, overlap or sweep first gets
 * the world through QueryWorld, then runs a callback over candidate objects. Filtering has two
 * stages, a coarse one on the whole Bullet object and an exact one on the collider, since one body
 * may carry several colliders. Survivors of rays and sweeps become RaycastHit values through Fill.
 * Without a world, queries find nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Log.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsRay.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// Rays and sweeps without an end stop this far away.
constexpr float kFarthest = 100000.0f;

// Flushing first lets a query see colliders that were enabled since the last sync. The result is
// null when there is no world, and callers treat that as no hit.
PhysicsWorldImpl* QueryWorld() {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return nullptr;
    w->impl().FlushPending();
    return &w->impl();
}

// Whether a query may see this Bullet object at all (its layers and its trigger flag).
bool ObjectVisible(const btCollisionObject& o, uint32_t mask, QueryTriggers triggers) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy || !(uint32_t(proxy->m_collisionFilterGroup) & mask)) return false;
    if (triggers == QueryTriggers::Ignore &&
        (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return o.getUserIndex() == kColliderObject || o.getUserIndex() == kBodyObject;
}

// Decides for one collider, whose layer may differ from that of other parts of the same body. The
// mask holds one bit per layer: layer 8 is seen when bit 8 (256) is set. A null collider, which
// Resolve may return, is simply not visible.
bool ColliderVisible(const Collider* c, uint32_t mask, QueryTriggers triggers) {
    if (!c) return false;
    if (!((mask >> (PhysicsWorldImpl::LayerOf(*c) & 31)) & 1u)) return false;
    return triggers == QueryTriggers::Collide || !PhysicsWorldImpl::IsTrigger(*c);
}

// Distance from a point to the collider's surface (0 inside), or infinity beyond `reach`.
float DistanceTo(const btCollisionShape* shape, const btTransform& xf, const btVector3& point, float reach) {
    btVector3 closest;
    bool inside = false;
    if (!ClosestPointOnShape(shape, xf, point, reach, closest, inside)) return Mathf::Infinity;
    return inside ? 0.0f : (closest - point).length();
}

void Fill(RaycastHit& hit, Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    hit.point = ToGlm(point);
    btScalar len = normal.length();
    hit.normal = len > 0 ? ToGlm(normal / len) : glm::vec3(0.0f);
    hit.distance = distance;
    hit.collider = &c;
    hit.gameObject = &c.gameObject();
    hit.rigidbody = c.attachedRigidbody();
    // For a collider on a body, gameObject is the part that was hit and bodyObject the one that
    // carries the Rigidbody; for a fixed collider both are the same.
    hit.bodyObject = hit.rigidbody ? &hit.rigidbody->gameObject() : hit.gameObject;
    hit.layer = c.gameObject().layer();
    hit.isTrigger = c.isTrigger;
}

// Rays that see the colliders on `mask` (and triggers when asked).
struct QueryRay : PhysicsRay {
    QueryRay(uint32_t m, QueryTriggers t) : mask(m), triggers(t) {}
    bool SeesObject(const btCollisionObject& o) const override { return ObjectVisible(o, mask, triggers); }
    bool SeesCollider(const Collider& c) const override { return ColliderVisible(&c, mask, triggers); }
    uint32_t mask;
    QueryTriggers triggers;
};

// Keeps the nearest hit. Raycast reads the distance from maxFraction, so the fraction returned
// here must belong to the collider stored in hit.
struct RayClosest final : QueryRay {
    using QueryRay::QueryRay;
    float Hit(Collider& c, float fraction, const btVector3& n) override {
        if (fraction < maxFraction) {
            hit = &c;
            normal = n;
            return fraction;
        }
        return maxFraction;
    }
    Collider* hit = nullptr;
    btVector3 normal;
};

// Collects one entry per collider. Returning 1 keeps the ray at full length so that colliders
// behind a hit are found too.
struct RayAll final : QueryRay {
    RayAll(uint32_t m, QueryTriggers t, std::vector<RaycastHit>& o, const btVector3& f, const btVector3& d,
           float len)
        : QueryRay(m, t), out(o), from(f), dir(d), length(len) {}
    float Hit(Collider& c, float fraction, const btVector3& n) override {
        const float distance = fraction * length;
        for (RaycastHit& h : out)
            if (h.collider == &c) {
                // A mesh can be crossed more than once: on a 50-unit ray, fractions 0.6 and then
                // 0.2 first store 30 and then replace it with 10.
                if (distance < h.distance) Fill(h, c, from + dir * distance, n, distance);
                return 1;
            }
        out.emplace_back();
        Fill(out.back(), c, from + dir * distance, n, distance);
        return 1;
    }
    std::vector<RaycastHit>& out;
    btVector3 from, dir;
    float length;
};

// The ray's end points; false for a ray that cannot hit anything.
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
             btVector3& to, btVector3& dir, float& length) {
    const float dl = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(dl > 0) || !(maxDistance > 0) || !std::isfinite(dl)) return false;
    // An infinite maxDistance becomes kFarthest. Direction (0, 0, 2) with maxDistance 50 gives dir
    // (0, 0, 1) and an end point 50 units ahead, so the direction's length does not stretch the
    // ray.
    length = std::min(maxDistance, kFarthest);
    dir = ToBt(direction / dl);
    from = ToBt(origin);
    to = from + dir * length;
    return true;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    PhysicsWorldImpl* w = QueryWorld();
    btVector3 from, to, dir;
    float length;
    if (!w || !RayEnds(origin, direction, maxDistance, from, to, dir, length)) return false;
    RayClosest ray(layerMask, triggers);
    ray.Cast(w->index, from, to);
    if (!ray.hit) return false;
    const float distance = ray.maxFraction * length;
    Fill(hit, *ray.hit, from + dir * distance, ray.normal, distance);
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggers triggers) {
    const glm::vec3 d = end - start;
    const float len = glm::length(d);
    // Coinciding end points have no direction; the hit still has to be cleared here, because
    // Raycast is not reached.
    if (!(len > 0)) {
        hit = RaycastHit{};
        return false;
    }
    return Raycast(start, d, hit, len, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, uint32_t layerMask,
                       QueryTriggers triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    out.clear();
    PhysicsWorldImpl* w = QueryWorld();
    btVector3 from, to, dir;
    float length;
    if (!w || !RayEnds(origin, direction, maxDistance, from, to, dir, length)) return 0;
    RayAll ray(layerMask, triggers, out, from, dir, length);
    ray.Cast(w->index, from, to);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return int(out.size());
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

namespace {

// Tests each candidate from the box query by its true distance to the sphere's centre. With a list
// it collects colliders; without one it only records that something was found.
struct SphereOverlap {
    SphereOverlap(const btVector3& c, float r, uint32_t m, QueryTriggers t, std::vector<Collider*>* o)
        : center(c), radius(r), mask(m), triggers(t), out(o) {}
    bool operator()(btCollisionObject& obj) {
        // Without a list one hit settles the answer, so the remaining objects skip the distance
        // tests.
        if (found && !out) return true;
        if (!ObjectVisible(obj, mask, triggers)) return true;
        const btCollisionObject* o = &obj;
        if (o->getUserIndex() == kColliderObject) {
            Test(*static_cast<Collider*>(o->getUserPointer()), o->getCollisionShape(),
                 o->getWorldTransform());
        } else {
            const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
            const auto& parts = PhysicsWorldImpl::PartsOf(*b);
            const btCompoundShape* compound = PhysicsWorldImpl::CompoundOf(*b);
            // parts and the compound's children must be in the same order: index i gives the
            // collider in one and its local pose in the other.
            for (size_t i = 0; i < parts.size(); ++i)
                Test(*parts[i], PhysicsWorldImpl::ShapeOf(*parts[i]),
                     o->getWorldTransform() * compound->getChildTransform(int(i)));
        }
        return true;
    }
    void Test(Collider& c, const btCollisionShape* shape, const btTransform& xf) {
        if (!ColliderVisible(&c, mask, triggers)) return;
        // DistanceTo gives 0 when the centre lies inside the shape and infinity when nothing is
        // within reach, so one comparison covers both.
        if (DistanceTo(shape, xf, center, radius) > radius) return;
        found = true;
        if (out) out->push_back(&c);
    }
    btVector3 center;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<Collider*>* out;
    bool found = false;
};

}  // namespace

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                           uint32_t layerMask, QueryTriggers triggers) {
    out.clear();
    PhysicsWorldImpl* w = QueryWorld();
    // Radius 0 is allowed and asks which colliders contain or touch the point; negative and NaN
    // radii find nothing.
    if (!w || !(radius >= 0)) return 0;
    SphereOverlap cb(ToBt(center), radius, layerMask, triggers, &out);
    // The box encloses the sphere and only preselects. With radius 1, something at offset (0.9,
    // 0.9, 0) is in the box but about 1.27 away, and Test drops it.
    const btVector3 ext(radius, radius, radius);
    w->index.Box(cb.center - ext, cb.center + ext, cb);
    return int(out.size());
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorldImpl* w = QueryWorld();
    if (!w || !(radius >= 0)) return false;
    SphereOverlap cb(ToBt(center), radius, layerMask, triggers, nullptr);
    const btVector3 ext(radius, radius, radius);
    w->index.Box(cb.center - ext, cb.center + ext, cb);
    return cb.found;
}

namespace {

// Keeps the nearest collider the swept sphere meets. Returning the old m_closestHitFraction
// rejects a result without shortening the sweep, so colliders farther along can still be found.
struct SweepClosest final : btCollisionWorld::ConvexResultCallback {
    SweepClosest(const btVector3& f, float r, uint32_t m, QueryTriggers t)
        : from(f), radius(r), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectVisible(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // On a compound body Bullet puts the child's index here, from which Resolve finds the
        // part; -1 stands for no index.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorldImpl::Resolve(r.m_hitCollisionObject, index);
        if (!ColliderVisible(c, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
        // A collider the sphere already touches at the start is not hit.
        const btCollisionShape* shape = nullptr;
        btTransform xf;
        if (PhysicsWorldImpl::ShapeTransform(*c, shape, xf) && DistanceTo(shape, xf, from, radius) <= radius)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    btVector3 from;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    Collider* hit = nullptr;
    btVector3 point, normal;
};

}  // namespace

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    PhysicsWorldImpl* w = QueryWorld();
    btVector3 from, to, dir;
    float length;
    if (!w || !(radius > 0) || !RayEnds(origin, direction, maxDistance, from, to, dir, length)) return false;
    btSphereShape sphere(radius);
    SweepClosest cb(from, radius, layerMask, triggers);
    const btQuaternion q = btQuaternion::getIdentity();
    w->world.convexSweepTest(&sphere, btTransform(q, from), btTransform(q, to), cb, 0);
    if (!cb.hit) return false;
    // The distance is how far the centre travels: a sphere of radius 0.5 sent straight at a wall
    // 10 away reports 9.5, while the point lies on the wall at 10.
    Fill(hit, *cb.hit, cb.point, cb.normal, cb.m_closestHitFraction * length);
    return true;
}

// Sums up the touching points per opposite collider, weighted by the impulse Bullet applied.
// Nothing is flushed here, and a body without a Bullet object reports no contacts.
int Physics::GetContacts(const Rigidbody& body, std::vector<ContactPoint>& out) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Find();
    const btCollisionObject* self = static_cast<const btCollisionObject*>(body.body_);
    if (!w || !self) return 0;
    w->impl().ForEachTouching([&](const btPersistentManifold& m, const btCollisionObject* o0,
                                  const btCollisionObject* o1, bool trigger) {
        if ((o0 != self && o1 != self) || trigger) return;
        // The body can be on either side of a manifold; this flag picks the opposite object's
        // index and this body's contact position, and flips the normal so that it points toward
        // this body.
        const bool first = o0 == self;
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            const float impulse = p.getAppliedImpulse();
            // Points that carried no load are skipped, which also keeps the sum that divides
            // c.point below above zero.
            if (impulse <= 0) continue;
            Collider* other = PhysicsWorldImpl::Resolve(first ? o1 : o0, first ? p.m_index1 : p.m_index0);
            if (!other) continue;
            auto it =
                std::find_if(out.begin(), out.end(), [&](const ContactPoint& c) { return c.other == other; });
            if (it == out.end()) {
                out.push_back({other, 0, glm::vec3(0.0f), glm::vec3(0.0f)});
                it = out.end() - 1;
            }
            // Bullet's normal on B points from B toward A.
            const btVector3& nb = p.m_normalWorldOnB;
            glm::vec3 normal(nb.x(), nb.y(), nb.z());
            if (!first) normal = -normal;
            const btVector3 at = first ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            it->point += glm::vec3(at.x(), at.y(), at.z()) * impulse;
            it->normal += normal * impulse;
            it->impulse += impulse;
        }
    });
    for (ContactPoint& c : out) {
        // Weighted mean: impulse 3 at x = 0 and impulse 1 at x = 4 sum to 4, and 4 / 4 puts the
        // point at x = 1.
        c.point /= c.impulse;
        float len = glm::length(c.normal);
        c.normal = len > 0 ? c.normal / len : glm::vec3(0.0f);
    }
    return int(out.size());
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The matrix stores which layers meet, hence the negation.
    LayerCollisionMatrix::Set(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // Meet wraps its arguments to 0..31, so without this check layer 32 would answer for layer 0.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !LayerCollisionMatrix::Meet(layerA, layerB);
}

uint32_t Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return LayerCollisionMatrix::Row(layer);
}

// Earlier IgnoreLayerCollision calls are lost, since loading starts from a table where every layer
// meets every layer.
bool Physics::LoadLayerCollisionMatrix(const std::string& path) { return LayerCollisionMatrix::Load(path); }

std::string Physics::DefaultSettingsPath() { return LayerCollisionMatrix::DefaultPath(); }

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) { PhysicsWorld::Get().SetGravity(g); }

}  // namespace trayek
