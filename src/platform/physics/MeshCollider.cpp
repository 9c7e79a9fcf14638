/*
 * Builds collision shapes from a vertex and index list. Indices are checked first; then a collider
 * on a body gets the convex hull of its vertices, while a fixed one gets a triangle mesh bundled
 * with the grid and edge table it needs. SetMesh only swaps the data and moves a version on; Key
 * carries that version, so the new shape is built later.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TriangleGrid.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <memory>

namespace trayek {

REGISTER_COMPONENT(MeshCollider, Collider)
    .Field("vertices", &MeshCollider::vertices)
    .Field("triangles", &MeshCollider::triangles);

namespace {

// A triangle mesh shape that owns its triangles and the edge table that keeps bodies from
// bumping on the seams between flat triangles.
// Queries use the triangle grid (the shape's user pointer).
struct MeshData {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<TriangleGrid> grid;
    std::unique_ptr<btTriangleInfoMap> edges = std::make_unique<btTriangleInfoMap>();
};
// MeshData is the first base so that the triangles exist before Bullet's constructor reads them
// and are freed only after Bullet's destructor has run.
struct OwnedMeshShape final : MeshData, btBvhTriangleMeshShape {
    OwnedMeshShape(std::unique_ptr<btTriangleMesh> m, std::unique_ptr<TriangleGrid> g)
        : MeshData{std::move(m), std::move(g)}, btBvhTriangleMeshShape(mesh.get(), true) {
        btGenerateInternalEdgeInfo(this, edges.get());
        setUserPointer(grid.get());
    }
};

}  // namespace

void MeshCollider::SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ++meshVersion_;
}

btCollisionShape* MeshCollider::BuildShape(const glm::vec3& scale, bool onBody) const {
    const int n = int(vertices.size());
    if (triangles.empty() || triangles.size() % 3 != 0) {
        Log::Error("MeshCollider on \"{}\": {} triangle indices, expected a positive multiple of 3",
                   gameObject().name, triangles.size());
        return nullptr;
    }
    // Checked before either shape is built: with 4 vertices, index 4 is already refused.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= n) {
            Log::Error("MeshCollider on \"{}\": triangle index {} at {} is outside the {} vertices",
                       gameObject().name, triangles[i], i, n);
            return nullptr;
        }
    if (onBody) {
        // A moving mesh collides through its convex hull.
        auto* hull = new btConvexHullShape();
        // Passing false puts off the bounding-box update, which recalcLocalAabb then does once for
        // the whole hull.
        for (const glm::vec3& v : vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    std::vector<btVector3> scaled;
    scaled.reserve(vertices.size());
    for (const glm::vec3& v : vertices) scaled.push_back(ToBt(v * scale));
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    // Duplicates are kept: merging equal vertices would shift positions and the triangle indices
    // would point at the wrong ones.
    for (const btVector3& v : scaled) mesh->findOrAddVertex(v, false);
    for (size_t i = 0; i < triangles.size(); i += 3)
        mesh->addTriangleIndices(triangles[i], triangles[i + 1], triangles[i + 2]);
    return new OwnedMeshShape(std::move(mesh), std::make_unique<TriangleGrid>(scaled, triangles));
}

Collider::ShapeKey MeshCollider::Key() const {
    // The counts alone miss a new mesh of the same size; the version catches it, provided the
    // change went through SetMesh.
    return {
        {float(vertices.size()), float(triangles.size()), float(meshVersion_), center.x, center.y, center.z}};
}

}  // namespace trayek
