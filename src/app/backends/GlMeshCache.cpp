/*
 * Copies meshes into GL buffers and hands out the vertex array to draw them with. Get looks up an
 * entry by the mesh's address, stamps it with the frame number and uploads when needed;
 * PointInstances then adds per-instance data to the bound vertex array. Evict uses the stamps to
 * free entries that have gone unused. These methods call GL directly, so the context must be
 * current.
 */
#include "app/backends/GlMeshCache.h"

#include "platform/render/Mesh.h"

#include <vector>

namespace trayek {
namespace {

// Interleaved layout of 32 bytes: position at offset 0, normal at 12, uv at 24. The attribute
// pointers in Get must match it.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// Per-instance attributes: a model matrix (four columns), colour, emission (w: surface pattern),
// uv offset and scale, and the object's lamps.
constexpr GLuint kInstanceAttributes = 8;
// 8 attributes of 4 floats make 128 bytes per instance.
constexpr GLsizei kInstanceStride = kInstanceAttributes * 4 * sizeof(float);

}  // namespace

void GlMeshCache::PointInstances(GLuint instanceBuffer, size_t firstInstance) {
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 draws have no base instance, so the start is built into the pointers. With
    // firstInstance 10 the base is 1280, and attribute 7 (i = 4) reads from 1280 + 64 = 1344.
    size_t base = firstInstance * size_t(kInstanceStride);
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        gl::EnableVertexAttribArray(3 + i);
        gl::VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                reinterpret_cast<const void*>(uintptr_t(base + i * 4 * sizeof(float))));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        gl::VertexAttribDivisor(3 + i, 1);
    }
}

// The returned pointer stays valid while other meshes are added, since unordered_map doesn't move
// its elements, but not past an Evict or Clear that removes the entry.
const GlMeshCache::Entry* GlMeshCache::Get(const Mesh& mesh, uint64_t frame) {
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return nullptr;
    // Creates the entry on first sight; its vao of 0 marks it as not yet uploaded.
    Entry& e = entries_[&mesh];
    e.lastUsed = frame;
    bool fresh = e.vao == 0;
    // A different mesh at the address of a freed one shows as a changed version or size.
    if (!fresh && e.version == mesh.version() && e.vertexCount == mesh.vertexCount() &&
        e.indexCount == GLsizei(mesh.indices.size()))
        return &e;

    std::vector<Vertex> vertices(mesh.vertices.size());
    // Normals and uv count only when there is one per vertex; otherwise zeros are uploaded, which
    // keeps the layout the same for every mesh.
    bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    bool hasUv = mesh.uv.size() == mesh.vertices.size();
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex& v = vertices[i];
        v.position[0] = mesh.vertices[i].x;
        v.position[1] = mesh.vertices[i].y;
        v.position[2] = mesh.vertices[i].z;
        glm::vec3 n = hasNormals ? mesh.normals[i] : glm::vec3(0.0f);
        v.normal[0] = n.x;
        v.normal[1] = n.y;
        v.normal[2] = n.z;
        glm::vec2 t = hasUv ? mesh.uv[i] : glm::vec2(0.0f);
        v.uv[0] = t.x;
        v.uv[1] = t.y;
    }
    // Indices past the vertices would read outside the buffer: such triangles are dropped.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    uint32_t count = uint32_t(mesh.vertices.size());
    // Stopping at i + 2 ignores an incomplete last triangle: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < count && b < count && c < count) indices.insert(indices.end(), {a, b, c});
    }

    // A changed mesh keeps its GL names and only gets new contents.
    if (fresh) {
        gl::GenVertexArrays(1, &e.vao);
        gl::GenBuffers(1, &e.vertexBuffer);
        gl::GenBuffers(1, &e.indexBuffer);
    }
    gl::BindVertexArray(e.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, e.vertexBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // The index buffer binding is stored in the vertex array, so it must be made while e.vao is
    // bound, and the array is unbound below before other code binds index buffers.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    e.indexCount = GLsizei(indices.size());
    e.version = mesh.version();
    e.vertexCount = mesh.vertexCount();
    if (e.indexCount == 0) return nullptr;
    return &e;
}

void GlMeshCache::Evict(uint64_t frame, uint64_t frames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With frames = 60, an entry last used in frame 100 survives frame 160 and goes in frame
        // 161. The mesh pointer is only a key here and isn't followed, as the mesh may no longer
        // exist.
        if (frame - it->second.lastUsed > frames) {
            Entry& e = it->second;
            gl::DeleteVertexArrays(1, &e.vao);
            gl::DeleteBuffers(1, &e.vertexBuffer);
            gl::DeleteBuffers(1, &e.indexBuffer);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Clear() {
    // Null means the GL functions were never loaded, so nothing can have been uploaded. This lets
    // the destructor run without a window ever having been opened.
    if (!gl::DeleteBuffers) return;
    for (auto& [mesh, e] : entries_) {
        gl::DeleteVertexArrays(1, &e.vao);
        gl::DeleteBuffers(1, &e.vertexBuffer);
        gl::DeleteBuffers(1, &e.indexBuffer);
    }
    entries_.clear();
}

}  // namespace trayek
