// Exact tests against one collider's shape: the nearest point on it, and whether a point lies
// inside. Used by sphere overlaps, Collider::ClosestPoint and the rule that rays ignore the
// collider they start in.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TriangleGrid.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

// One limit serves as both search radius and best distance so far: with radius 2, a triangle at
// 1.5 lowers best2 from 4 to 2.25, and one at 1.8 (3.24) is then refused. best means nothing until
// found is set.
struct NearestTriangle final : btTriangleCallback {
    btVector3 p;
    btScalar best2;
    btVector3 best;
    bool found = false;
    NearestTriangle(const btVector3& point, btScalar radius) : p(point), best2(radius * radius) {}
    void processTriangle(btVector3* t, int, int) override {
        btVector3 q = ClosestOnTriangle(p, t[0], t[1], t[2]);
        btScalar d2 = (q - p).length2();
        if (d2 <= best2) {
            best2 = d2;
            best = q;
            found = true;
        }
    }
};

}  // namespace

// Only the mesh branches honour searchRadius; the others return a point at any distance. For a
// point inside, closest is the point itself. Meshes count as surfaces without an interior, so they
// leave inside false. closest is not set when the result is false.
bool ClosestPointOnShape(const btCollisionShape* shape, const btTransform& xf, const btVector3& point,
                         float searchRadius, btVector3& closest, bool& inside) {
    const btVector3 p = xf.invXform(point);
    inside = false;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 he = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btVector3 q(std::clamp(p.x(), -he.x(), he.x()), std::clamp(p.y(), -he.y(), he.y()),
                        std::clamp(p.z(), -he.z(), he.z()));
            // Clamping returns an inside point unchanged, so an exact comparison is enough. With
            // half extents of 1, (3, 0.5, 0) becomes (1, 0.5, 0) and counts as outside.
            inside = q == p;
            closest = inside ? point : xf(q);
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            const btScalar d = p.length();
            inside = d <= r;
            // The division runs only when d is above r, so a point at the very centre never
            // divides by zero.
            closest = inside ? point : xf(p * (r / d));
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int up = cap->getUpAxis();
            const btScalar hh = cap->getHalfHeight(), r = cap->getRadius();
            // s is the nearest point on the capsule's inner segment. With hh 1 and r 0.5 along Y,
            // p (0, 3, 0) gives s (0, 1, 0), d 2 and the surface point (0, 1.5, 0).
            btVector3 s(0, 0, 0);
            s[up] = std::clamp(p[up], -hh, hh);
            const btVector3 v = p - s;
            const btScalar d = v.length();
            inside = d <= r;
            closest = inside ? point : xf(s + v * (r / d));
            return true;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            if (const auto* grid = static_cast<const TriangleGrid*>(shape->getUserPointer())) {
                btVector3 q;
                if (!grid->Nearest(p, searchRadius, q)) return false;
                closest = xf(q);
                return true;
            }
            [[fallthrough]];
        case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            const auto* mesh = static_cast<const btConcaveShape*>(shape);
            const btVector3 ext(searchRadius, searchRadius, searchRadius);
            NearestTriangle cb(p, searchRadius);
            mesh->processAllTriangles(&cb, p - ext, p + ext);
            if (!cb.found) return false;
            closest = xf(cb.best);
            return true;
        }
        default: {
            if (!shape->isConvex()) return false;
            btGjkEpaSolver2::sResults r;
            // This call takes the world point and xf together, so the witness is already in world
            // space and must not go through xf again.
            const btScalar d =
                btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(shape), xf, r);
            if (r.status == btGjkEpaSolver2::sResults::GJK_Failed ||
                r.status == btGjkEpaSolver2::sResults::EPA_Failed)
                return false;
            inside = d < 0;
            closest = inside ? point : r.witnesses[0];
            return true;
        }
    }
}

// A collider with its own Bullet object uses that object's pose; a compound child combines the
// body's pose with its own. xf is valid only after a true result.
bool PhysicsWorldImpl::ShapeTransform(const Collider& c, const btCollisionShape*& shape, btTransform& xf) {
    const Collider::State& s = c.state_;
    if (!s.shape) return false;
    shape = s.shape;
    if (s.object) {
        xf = s.object->getWorldTransform();
        return true;
    }
    if (s.body && s.childIndex >= 0 && s.body->body_) {
        xf = s.body->body_->getWorldTransform() * s.body->compound_->getChildTransform(s.childIndex);
        return true;
    }
    return false;
}

}  // namespace trayek
