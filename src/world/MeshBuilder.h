#pragma once
// Collects flat-shaded triangles for the city's generated geometry (roads, pavements, kerbs,
// junctions, ground) and hands them out as a render mesh and as collision triangles. Each
// triangle is given with the side it faces, so callers never have to think about winding.
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

// The ground under the city lies this far below the asphalt, in metres.
inline constexpr float kGroundDrop = 0.05f;

class MeshBuilder {
public:
    // A triangle seen from the side `facing` points to (its normal is the true face normal,
    // turned to that side).
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& facing);
    // The quad a-b-c-d (in order round its edge) as two triangles.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& facing);
    // A convex polygon (points in order round its edge) as a fan.
    void Polygon(const std::vector<glm::vec3>& points, const glm::vec3& facing);

    bool empty() const { return vertices_.empty(); }
    int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }

    // The triangles as a mesh with normals and ground-projected texture coordinates.
    std::shared_ptr<trayek::Mesh> ToMesh(const char* name) const;
    // The triangles for a MeshCollider.
    void ToCollider(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) const;
    // Puts the triangles on `g`: drawn as `meshName` with `material` and, with `collide`, as its
    // mesh collider (adding the components it lacks, reusing those it has).
    void ShowOn(trayek::GameObject& g, const char* meshName, std::shared_ptr<trayek::Material> material,
                bool collide = true) const;

private:
    std::vector<glm::vec3> vertices_;  // three per triangle, clockwise seen from the front
    std::vector<glm::vec3> normals_;   // one per triangle
};
