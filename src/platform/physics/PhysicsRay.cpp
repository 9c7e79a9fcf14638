/*
 * Casts one segment through the query index and hands each accepted hit to Hit. Cast filters
 * objects and colliders, and TestShape moves the segment into the shape's local space and picks a
 * test by shape type. Hits are measured as fractions of the way from from_ to to_, so results from
 * different shapes compare directly. maxFraction ties it together: the index walk reads it by
 * reference, hits beyond it are dropped, and what Hit returns replaces it. Cast does not reset it,
 * so it must be set beforehand.
 */
#include "platform/physics/PhysicsRay.h"

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TriangleGrid.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// Larger than any valid fraction, so a miss loses a plain "t < best" comparison.
constexpr btScalar kNoHit = BT_LARGE_FLOAT;

// Ray p + t d (t in [0, 1]) against an axis-aligned box of half extents h at the origin.
// Returns the entry t, or kNoHit (also when p is inside).
btScalar RayBox(const btVector3& p, const btVector3& d, const btVector3& h, btVector3& normal) {
    // Narrows [tmin, tmax] to the part of the ray inside all three slabs. With p = (-3,0,0), d =
    // (4,0,0) and h = 1, x gives t0 = 0.5 and t1 = 1, so the hit is at 0.5 with normal (-1,0,0).
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray lies wholly between them or misses, and dividing
        // by d[i] would blow up.
        if (std::abs(d[i]) < 1e-12f) {
            if (p[i] < -h[i] || p[i] > h[i]) return kNoHit;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t0 = (-h[i] - p[i]) * inv, t1 = (h[i] - p[i]) * inv;
        btScalar s = -1;  // entering through the -h face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tmin) {
            tmin = t0;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t1);
        if (tmin > tmax) return kNoHit;
    }
    // No slab was entered after t = 0, so tmin never moved and there is no face to take a normal
    // from.
    if (axis < 0) return kNoHit;  // starts inside
    normal.setZero();
    normal[axis] = sign;
    return tmin;
}

// Ray against a sphere of radius r at c (local space); kNoHit when it misses or starts inside.
btScalar RaySphere(const btVector3& p, const btVector3& d, const btVector3& c, btScalar r) {
    // Solves a t² + 2 b t + cc = 0 for the nearer root. With p = (-3,0,0), d = (4,0,0), c = 0 and
    // r = 1: cc = 8, a = 16, b = -12, disc = 16, so t = (12 - 4) / 16 = 0.5.
    const btVector3 m = p - c;
    const btScalar cc = m.length2() - r * r;
    if (cc <= 0) return kNoHit;
    const btScalar a = d.length2(), b = m.dot(d);
    // Heading away from the centre, or d is zero; past this line a is above zero and the division
    // is sound.
    if (b >= 0) return kNoHit;
    const btScalar disc = b * b - a * cc;
    if (disc < 0) return kNoHit;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    return t <= 1 ? t : kNoHit;
}

// Ray against a capsule along local axis `up` (segment -hh..hh, radius r).
btScalar RayCapsule(const btVector3& p, const btVector3& d, int up, btScalar hh, btScalar r,
                    btVector3& normal) {
    // Inside: the start is within r of the segment.
    btVector3 s(0, 0, 0);
    s[up] = std::clamp(p[up], -hh, hh);
    // The end spheres alone would not catch this: with hh = 2 and r = 1, a ray from the centre
    // along the axis would seem to enter the upper sphere at height 1.
    if ((p - s).length2() <= r * r) return kNoHit;
    btScalar best = kNoHit;
    // The side: a cylinder about the axis.
    const int a = (up + 1) % 3, b = (up + 2) % 3;
    const btScalar A = d[a] * d[a] + d[b] * d[b];
    // A ray along the axis has no side entry; the end spheres below handle it.
    if (A > 1e-12f) {
        const btScalar B = p[a] * d[a] + p[b] * d[b];
        const btScalar C = p[a] * p[a] + p[b] * p[b] - r * r;
        const btScalar disc = B * B - A * C;
        if (disc >= 0) {
            const btScalar t = (-B - std::sqrt(disc)) / A;
            const btScalar y = p[up] + d[up] * t;
            // Beyond -hh..hh the cylinder is not part of the capsule, so an end sphere has to
            // supply the hit.
            if (t >= 0 && t <= 1 && y >= -hh && y <= hh) best = t;
        }
    }
    for (btScalar end : {-hh, hh}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        const btScalar t = RaySphere(p, d, c, r);
        if (t < best) best = t;
    }
    if (best == kNoHit) return kNoHit;
    const btVector3 hit = p + d * best;
    btVector3 q(0, 0, 0);
    // The nearest point on the segment gives the normal for side and ends alike.
    q[up] = std::clamp(hit[up], -hh, hh);
    normal = (hit - q).normalized();
    return best;
}

// Bullet's own ray test for other shapes, reporting into a PhysicsRay.
struct ForwardHits final : btCollisionWorld::RayResultCallback {
    ForwardHits(PhysicsRay& r, Collider& c, float (*hit)(PhysicsRay&, Collider&, float, const btVector3&))
        : ray(r), collider(c), report(hit) {
        // Starts from the current limit, so Bullet can pass over anything farther than an earlier
        // hit.
        m_closestHitFraction = r.maxFraction;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Both limits take the returned value, keeping Bullet's test and the index walk in
        // agreement.
        m_closestHitFraction = ray.maxFraction = report(ray, collider, r.m_hitFraction, n);
        return m_closestHitFraction;
    }
    PhysicsRay& ray;
    Collider& collider;
    float (*report)(PhysicsRay&, Collider&, float, const btVector3&);
};

}  // namespace

void PhysicsRay::Cast(PhysicsQueryIndex& index, const btVector3& from, const btVector3& to) {
    from_ = from;
    to_ = to;
    index.Ray(from, to, maxFraction, [this](btCollisionObject& o) {
        if (!SeesObject(o)) return;
        // The user index says what type the user pointer holds, so it must be checked before the
        // cast.
        if (o.getUserIndex() == kColliderObject) {
            auto* c = static_cast<Collider*>(o.getUserPointer());
            if (SeesCollider(*c)) TestShape(*c, o, *o.getCollisionShape(), o.getWorldTransform());
        } else if (o.getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const Rigidbody*>(o.getUserPointer());
            const auto& parts = PhysicsWorldImpl::PartsOf(*b);
            const btCompoundShape* compound = PhysicsWorldImpl::CompoundOf(*b);
            // Relies on parts and the compound's children being in the same order. The loop stops
            // early once Hit has brought maxFraction down to 0.
            for (size_t i = 0; i < parts.size() && maxFraction > 0; ++i)
                if (SeesCollider(*parts[i]))
                    TestShape(*parts[i], o, *compound->getChildShape(int(i)),
                              o.getWorldTransform() * compound->getChildTransform(int(i)));
        }
    });
}

void PhysicsRay::TestShape(Collider& c, const btCollisionObject& o, const btCollisionShape& shape,
                           const btTransform& xf) {
    const btVector3 p = xf.invXform(from_);
    // A direction is only rotated, never shifted. It is left unnormalized so that t stays a
    // fraction of the whole segment.
    const btVector3 d = xf.getBasis().transpose() * (to_ - from_);
    btVector3 n(0, 0, 0);
    btScalar t = kNoHit;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            t = RayBox(p, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), n);
            break;
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            t = RaySphere(p, d, btVector3(0, 0, 0), r);
            if (t != kNoHit) n = (p + d * t) / r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            t = RayCapsule(p, d, cap.getUpAxis(), cap.getHalfHeight(), cap.getRadius(), n);
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            // A mesh without a grid falls through to Bullet's test.
            if (const auto* grid = static_cast<const TriangleGrid*>(shape.getUserPointer())) {
                if (!grid->Ray(p, d, maxFraction, t, n)) t = kNoHit;
                break;
            }
            [[fallthrough]];
        default: {
            // Meshes and hulls: Bullet's test (a hull the ray starts in is skipped as for the others).
            if (shape.isConvex()) {
                btVector3 closest;
                bool inside = false;
                if (ClosestPointOnShape(&shape, xf, from_, 0, closest, inside) && inside) return;
            }
            // With no captures the lambda converts to the plain function pointer that ForwardHits
            // stores.
            ForwardHits fwd(*this, c, [](PhysicsRay& r, Collider& col, float f, const btVector3& nn) {
                return r.Hit(col, f, nn);
            });
            const btTransform a(btQuaternion::getIdentity(), from_), b(btQuaternion::getIdentity(), to_);
            // Hits reach Hit through the callback while this runs, so the shared ending below is
            // skipped.
            btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(&o), &shape, xf, fwd);
            return;
        }
    }
    // The box, sphere and capsule tests look at the whole segment, so the limit is applied here:
    // after a hit that set it to 0.4, one at 0.5 is dropped.
    if (t == kNoHit || t <= 0 || t > maxFraction) return;
    // The normal is turned back to world space, and the returned value limits the remaining shapes
    // and cells.
    maxFraction = Hit(c, float(t), xf.getBasis() * n);
}

}  // namespace trayek
