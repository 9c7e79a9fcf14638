#pragma once
// Holds the mesh that the object's MeshRenderer draws. Level-of-detail code switches it.
#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace trayek {

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // scene: a primitive name or a mesh file path

    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    explicit MeshFilter(PrimitiveType primitive) : mesh(Mesh::Primitive(primitive)) {}
};

}  // namespace trayek
