#pragma once
// GPU copies of meshes: one vertex array per mesh with its vertex and index buffers, uploaded on
// first use and again when the mesh changes, and dropped when no frame has drawn it for a while.
#include "app/backends/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace trayek {

class Mesh;

class GlMeshCache {
public:
    struct Entry {
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
        int vertexCount = 0;
        uint64_t lastUsed = 0;
    };

    ~GlMeshCache() { Clear(); }

    // The mesh's buffers, uploaded when new or changed. Null for a mesh with nothing to draw.
    const Entry* Get(const Mesh& mesh, uint64_t frame);
    // Points the bound vertex array's instance attributes (3..10: model matrix columns, colour,
    // emission and surface pattern, uv offset and scale, lamps; 32 floats each) at
    // `instanceBuffer` from `firstInstance`.
    static void PointInstances(GLuint instanceBuffer, size_t firstInstance);
    // Frees meshes not drawn for `frames` frames (their Mesh may be gone).
    void Evict(uint64_t frame, uint64_t frames);
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace trayek
