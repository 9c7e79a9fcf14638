/*
 * Builds the six primitive shapes, and computes bounds and normals and checks the arrays of any
 * mesh. Build fills a Mesh through Builder, whose Triangle settles the winding from the vertex
 * normals, so shape code may list corners in either direction; round shapes go through Revolve and
 * Disc. Primitive keeps each built mesh in a shared slot until the reset empties it. Both
 * recalculating methods end by raising the mesh's version.
 */
#include "platform/render/Mesh.h"

#include "platform/engine/Engine.h"

#include <array>
#include <cmath>

namespace trayek {

namespace {
std::array<std::shared_ptr<Mesh>, 6> primitives;
// The order must match PrimitiveType: int(type) indexes this table, and ParsePrimitive turns a
// position back into a constant.
constexpr const char* kPrimitiveNames[] = {"Box", "Plane", "Cylinder", "Sphere", "Capsule", "Quad"};
constexpr float kPi = 3.14159265358979323846f;

// Builds a mesh vertex by vertex. Triangles are put the engine's way round whatever order the
// corners come in: clockwise seen from the side the vertex normals point to.
struct Builder {
    Mesh& m;
    // Appends to all three arrays together, so they stay equally long and one index serves them
    // all.
    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return uint32_t(m.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        glm::vec3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
        glm::vec3 cr = glm::cross(pb - pa, pc - pa);
        // The length is squared, so a cross product shorter than 1e-7 is dropped. A tolerance is
        // needed because sin(kPi) is not exactly zero in float, which leaves the points of a
        // bottom pole slightly apart. The vertices stay; only the indices are left out.
        if (glm::dot(cr, cr) < 1e-14f) return;  // degenerate (the poles of a sphere)
        glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // In the Plane, corners (0,0,0), (1,0,0), (1,0,1) give the cross product (0,-1,0) against
        // normals of +y, so b and c change places.
        if (glm::dot(cr, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Splits along the a-c diagonal. Each half is tested by itself, so where two corners meet at a
    // pole one half is dropped and the other kept.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // corners in order round the quad
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// One ring of the surface: its radius and height, the outward and upward parts of its normal, and
// its texture v. The normal need not have unit length, as Revolve normalises it, but both parts
// must not be zero.
struct ProfilePoint {
    float radius, y, normalRadial, normalY, v;
};

// A surface of revolution about y from a profile running top to bottom.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t first = uint32_t(b.m.vertices.size());
    for (const ProfilePoint& p : profile) {
        // Runs to segments inclusive: the last column repeats the first one's position with u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * float(j) / float(segments);
            glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
            b.Vertex(dir * p.radius + glm::vec3(0, p.y, 0),
                     glm::normalize(dir * p.normalRadial + glm::vec3(0, p.normalY, 0)),
                     {float(j) / float(segments), p.v});
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            // With 24 segments a row holds 25 vertices, so ring 2, column 3 starts at first + 53,
            // and its quad is 53, 54, 79, 78 past first.
            uint32_t a = first + uint32_t(i) * row + j;
            b.Quad(a, a + 1, a + 1 + row, a + row);
        }
}

void Disc(Builder& b, float y, float radius, float normalY, int segments) {
    // The disc has its own vertices with flat normals, so its rim keeps a sharp edge against a
    // side wall at the same place.
    uint32_t centre = b.Vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(b.m.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        float phi = 2 * kPi * float(j) / float(segments);
        glm::vec2 c(std::cos(phi), std::sin(phi));
        // Maps the rim from -1..1 to 0..1, so the disc shows the circle that fits inside the
        // texture.
        b.Vertex({c.x * radius, y, c.y * radius}, {0, normalY, 0}, c * 0.5f + 0.5f);
    }
    for (uint32_t j = 0; j < uint32_t(segments); ++j) b.Triangle(centre, first + j, first + j + 1);
}

std::shared_ptr<Mesh> Build(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kPrimitiveNames[int(type)];
    Builder b{*mesh};
    constexpr int kSegments = 24, kRings = 16;
    switch (type) {
        case PrimitiveType::Box: {
            for (int axis = 0; axis < 3; ++axis)
                for (float side : {1.0f, -1.0f}) {
                    // n points out of the face, and u and v run along the next two axes: axis 0,
                    // side 1 gives the face x = 0.5 spanned by y and z. Four vertices per face, 24
                    // in all, keep the edges hard.
                    glm::vec3 n(0), u(0), v(0);
                    n[axis] = side;
                    u[(axis + 1) % 3] = 1;
                    v[(axis + 2) % 3] = 1;
                    glm::vec3 c = n * 0.5f;
                    uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
                    uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
                    uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
                    uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
                    b.Quad(i0, i1, i2, i3);
                }
            break;
        }
        case PrimitiveType::Plane: {
            constexpr int kCells = 10;
            for (int z = 0; z <= kCells; ++z)
                for (int x = 0; x <= kCells; ++x)
                    b.Vertex({float(x) - 5.0f, 0, float(z) - 5.0f}, {0, 1, 0},
                             {float(x) / kCells, float(z) / kCells});
            for (uint32_t z = 0; z < kCells; ++z)
                for (uint32_t x = 0; x < kCells; ++x) {
                    // Rows are 11 vertices long, so cell x = 2, z = 1 starts at 13 and its corners
                    // are 13, 14, 25, 24.
                    uint32_t a = z * (kCells + 1) + x;
                    b.Quad(a, a + 1, a + kCells + 2, a + kCells + 1);
                }
            break;
        }
        case PrimitiveType::Quad: {
            glm::vec3 n(0, 0, -1);
            uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
            uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
            uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
            uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
            break;
        }
        case PrimitiveType::Sphere: {
            std::vector<ProfilePoint> profile;
            for (int i = 0; i <= kRings; ++i) {
                float t = kPi * float(i) / kRings;
                // The normal is the position scaled by 2, as the radius is 0.5. Of the 16 × 24 × 2
                // = 768 triangles, 48 collapse at the poles, leaving 720.
                profile.push_back({0.5f * std::sin(t), 0.5f * std::cos(t), std::sin(t), std::cos(t),
                                   1 - float(i) / kRings});
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Capsule: {
            // Two half spheres 1 m apart; the band joining their equators is the straight side.
            std::vector<ProfilePoint> profile;
            constexpr int kHalf = kRings / 2;
            for (int i = 0; i <= kRings; ++i) {
                float t = kPi * float(i) / kRings;
                // Lifts the upper half and lowers the other, so y runs from 1 to -1. kRings must
                // be even for a ring to fall on the equator.
                float offset = i <= kHalf ? 0.5f : -0.5f;
                float y = 0.5f * std::cos(t) + offset;
                profile.push_back({0.5f * std::sin(t), y, std::sin(t), std::cos(t), (y + 1) * 0.5f});
                // The equator is entered twice, at y = 0.5 with v = 0.75 and here at y = -0.5 with
                // v = 0.25; the band between them is the straight side.
                if (i == kHalf) profile.push_back({0.5f, -0.5f, 1, 0, 0.25f});
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Cylinder: {
            Revolve(b, {{0.5f, 1, 1, 0, 1}, {0.5f, -1, 1, 0, 0}}, kSegments);
            Disc(b, 1, 0.5f, 1, kSegments);
            Disc(b, -1, 0.5f, -1, kSegments);
            break;
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

// Gives up only the slots' share: a mesh still held elsewhere lives on, while the next Primitive
// call builds a new one.
TRAYEK_STATIC_RESET(MeshPrimitives) {
    for (auto& p : primitives) p.reset();
}

// Every caller gets the same object, so copy it before editing.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    auto& slot = primitives[size_t(type)];
    if (!slot) slot = Build(type);
    return slot;
}

const char* Mesh::PrimitiveName(PrimitiveType type) { return kPrimitiveNames[int(type)]; }

// The match is exact, including case; out is left alone when no name fits.
bool Mesh::ParsePrimitive(std::string_view name, PrimitiveType& out) {
    for (int i = 0; i < 6; ++i)
        if (name == kPrimitiveNames[i]) {
            out = PrimitiveType(i);
            return true;
        }
    return false;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
    } else {
        // Starts from a real vertex, not zero, so a mesh lying away from the origin does not get a
        // box stretched to reach it.
        glm::vec3 mn = vertices[0], mx = vertices[0];
        for (const glm::vec3& v : vertices) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        bounds_.SetMinMax(mn, mx);
    }
    MarkModified();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with a bad index is skipped whole, so this can run on arrays that Validate
        // would reject.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise from the front: cross(b − a, c − a) points out of the front.
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is twice the triangle's area long, so adding it unscaled does the
        // weighting: an area of 2 counts four times as much as 0.5.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        float len = glm::length(n);
        // A vertex in no triangle, or whose normals cancel out, gets +y instead of a division by
        // zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkModified();
}

// Stops at the first problem and writes error only then. A mesh with no vertices and no indices
// passes.
bool Mesh::Validate(std::string& error) const {
    if (indices.size() % 3 != 0) {
        error = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size()) {
            error = "index " + std::to_string(i) + " names vertex " + std::to_string(indices[i]) + " of " +
                    std::to_string(vertices.size());
            return false;
        }
    if (!normals.empty() && normals.size() != vertices.size()) {
        error =
            std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (!uv.empty() && uv.size() != vertices.size()) {
        error = std::to_string(uv.size()) + " texture coordinates for " + std::to_string(vertices.size()) +
                " vertices";
        return false;
    }
    return true;
}

}  // namespace trayek
