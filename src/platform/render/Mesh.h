#pragma once
// Triangle geometry: vertices with normals and texture coordinates, and indices in threes. Held
// by shared pointer: the built-in primitives and loaded files are shared by every renderer that
// draws them, and code can build its own (roads). Triangles are clockwise seen from their front
// (the side their normals point to), as usual in a left-handed world; with the camera's matrices
// that is clockwise on screen too, so the app draws with glFrontFace(GL_CW). uv (0, 0) is the
// bottom-left corner of a texture.
#include "platform/data/FieldCodec.h"
#include "platform/physics/Bounds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trayek {

enum class PrimitiveType { Box, Plane, Cylinder, Sphere, Capsule, Quad };

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;  // one per vertex, or empty
    std::vector<glm::vec2> uv;       // one per vertex, or empty
    std::vector<uint32_t> indices;   // three per triangle

    int vertexCount() const { return int(vertices.size()); }
    int triangleCount() const { return int(indices.size() / 3); }

    // The box around the vertices in the mesh's own space, as of the last RecalculateBounds.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals.
    void RecalculateNormals();
    // Call after changing the arrays of a mesh already drawn, so the app uploads it again.
    // RecalculateBounds and RecalculateNormals count as changes.
    void MarkModified() { ++version_; }
    uint64_t version() const { return version_; }

    // The indices name only vertices that exist and come in threes; otherwise says why.
    bool Validate(std::string& error) const;

    // Shared, built once per run. Sizes: Box 1 × 1 × 1; Plane 10 × 10 in x-z facing +y;
    // Quad 1 × 1 in x-y facing −z (towards a camera that looks along +z); Sphere radius 0.5;
    // Cylinder and Capsule radius 0.5 and height 2 along y. All centred on the origin.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    static const char* PrimitiveName(PrimitiveType type);
    static bool ParsePrimitive(std::string_view name, PrimitiveType& out);

private:
    Bounds bounds_;
    uint64_t version_ = 0;
};

// A mesh in a scene file: a primitive name ("Box", "Plane", "Cylinder", "Sphere", "Capsule",
// "Quad"), a content path of a mesh file ("meshes/bus.obj"), or null for none.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string Name() { return "mesh"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext&, std::string& e);
    static nlohmann::json Write(const std::shared_ptr<Mesh>& v);
    static void Remap(std::shared_ptr<Mesh>&, const RefRemap&) {}
};

}  // namespace trayek
