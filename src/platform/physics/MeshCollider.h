#pragma once
// A triangle mesh collision surface for fixed world geometry: roads, ground and kerbs. On a body
// the mesh is used through its convex hull (moving concave meshes are not supported).
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace trayek {

class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;  // object-local positions
    std::vector<int> triangles;       // three vertex indices per triangle

    // Replaces the mesh; the collider is rebuilt at the next sync.
    void SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles);
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

protected:
    btCollisionShape* BuildShape(const glm::vec3& scale, bool onBody) const override;
    ShapeKey Key() const override;

private:
    uint32_t meshVersion_ = 0;
};

}  // namespace trayek
