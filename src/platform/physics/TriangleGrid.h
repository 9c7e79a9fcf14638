#pragma once
// The triangles of a fixed mesh in flat cells over its ground plane, for the ray and overlap
// tests that wheels and sensors make against roads many times per step (faster than walking the
// mesh's tree for short rays). Coordinates are the mesh's own. Internal to src/platform/physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace trayek {

// The nearest point to p on the triangle abc.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);

class TriangleGrid {
public:
    // vertices: positions; triangles: three indices each (already checked).
    TriangleGrid(const std::vector<btVector3>& vertices, const std::vector<int>& triangles);

    // Nearest hit of p + t d for t in (0, maxT]; both faces count. Normal faces the ray.
    bool Ray(const btVector3& p, const btVector3& d, btScalar maxT, btScalar& t, btVector3& normal) const;
    // Nearest point of the mesh within `radius` of p.
    bool Nearest(const btVector3& p, btScalar radius, btVector3& closest) const;

private:
    void CellRange(btScalar lo, btScalar hi, int axis, int& c0, int& c1) const;
    bool HitTriangle(int tri, const btVector3& p, const btVector3& d, btScalar maxT, btScalar& t,
                     btVector3& n) const;

    std::vector<btVector3> v_;
    std::vector<int> tris_;
    btVector3 lo_, hi_;
    btScalar cell_ = 1, inv_ = 1;
    int nx_ = 1, nz_ = 1;
    std::vector<uint32_t> start_;  // nx * nz + 1 offsets into items_
    std::vector<uint32_t> items_;  // triangle numbers per cell
};

}  // namespace trayek
