/*
 * Gathers loose triangles and copies them out for drawing and for collision. Everything is added
 * through Triangle, which fixes the winding and stores three vertices and one normal at a time, so
 * normal i / 3 belongs to vertex i. Vertices are not shared between triangles, which keeps edges
 * sharply shaded. The copying methods leave the builder unchanged, so it can be shown more than
 * once.
 */
#include "world/MeshBuilder.h"

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace {
// Triangles smaller than this (in square metres) are skipped: they come from corners that meet.
constexpr float kMinArea = 1e-6f;
}  // namespace

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& facing) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The cross product is as long as twice the area, hence the factor 2. The negated test also
    // drops triangles with NaN in them.
    if (!(len > 2 * kMinArea)) return;
    // Swapping b and c reverses the winding, and the normal must flip with it or the face would be
    // lit from behind.
    n /= len;
    // In this left-handed world a triangle is clockwise seen from the side cross(b-a, c-a) points to.
    if (glm::dot(n, facing) >= 0) {
        vertices_.insert(vertices_.end(), {a, b, c});
        normals_.push_back(n);
    } else {
        vertices_.insert(vertices_.end(), {a, c, b});
        normals_.push_back(-n);
    }
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& facing) {
    // The split runs along a-c. When two neighbouring corners coincide, the half without area is
    // dropped and the other still stands, so a quad may taper to a triangle.
    Triangle(a, b, c, facing);
    Triangle(a, c, d, facing);
}

void MeshBuilder::Polygon(const std::vector<glm::vec3>& points, const glm::vec3& facing) {
    for (size_t i = 2; i < points.size(); ++i) Triangle(points[0], points[i - 1], points[i], facing);
}

std::shared_ptr<trayek::Mesh> MeshBuilder::ToMesh(const char* name) const {
    auto mesh = std::make_shared<trayek::Mesh>();
    mesh->name = name;
    mesh->vertices = vertices_;
    mesh->normals.reserve(vertices_.size());
    mesh->uv.reserve(vertices_.size());
    mesh->indices.reserve(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const glm::vec3& n = normals_[i / 3];
        const glm::vec3& v = vertices_[i];
        mesh->normals.push_back(n);
        // Tops take the ground plane, sides the plane along them, in metres.
        mesh->uv.push_back(std::abs(n.y) > 0.5f ? glm::vec2(v.x, v.z) : glm::vec2(v.x + v.z, v.y));
        mesh->indices.push_back(static_cast<uint32_t>(i));
    }
    mesh->RecalculateBounds();
    return mesh;
}

void MeshBuilder::ToCollider(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) const {
    vertices = vertices_;
    triangles.resize(vertices_.size());
    // The indices simply count up, because the vertices already lie in triangle order.
    for (size_t i = 0; i < vertices_.size(); ++i) triangles[i] = static_cast<int>(i);
}

void MeshBuilder::ShowOn(trayek::GameObject& g, const char* meshName,
                         std::shared_ptr<trayek::Material> material, bool collide) const {
    using namespace trayek;
    // Components already on the object are refilled, so repeated builds replace the mesh rather
    // than stack up.
    MeshFilter* filter = g.GetComponent<MeshFilter>();
    if (!filter) filter = &g.AddComponent<MeshFilter>();
    filter->mesh = ToMesh(meshName);
    MeshRenderer* renderer = g.GetComponent<MeshRenderer>();
    if (!renderer) renderer = &g.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    // Without `collide` a collider that is already there is left as it was.
    if (!collide) return;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    ToCollider(vertices, triangles);
    MeshCollider* collider = g.GetComponent<MeshCollider>();
    if (!collider) collider = &g.AddComponent<MeshCollider>();
    collider->SetMesh(std::move(vertices), std::move(triangles));
}
