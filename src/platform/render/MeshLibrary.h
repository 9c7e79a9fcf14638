#pragma once
// Mesh files of the game's content, loaded once and shared. Files are Wavefront OBJ (positions,
// normals, texture coordinates and polygon faces, which are split into triangles; materials,
// groups and smoothing statements are ignored). OBJ files are right-handed with counter-clockwise
// fronts, as modelling tools write them; loading mirrors x and turns each triangle round, so a
// model looks here as it looked in the tool. A file that is missing or broken logs one error
// naming the file (and line) and gives a unit box in its place, so the scene still shows something.
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>

namespace trayek {

class MeshLibrary {
public:
    // `path` is relative to the content folder ("meshes/bus.obj"). Never null; a path that is not a
    // safe content path is refused like a missing file.
    static std::shared_ptr<Mesh> Load(const std::string& path);
    // Reads OBJ text; null with `error` ("line 12: ...") when it is not a usable mesh.
    static std::shared_ptr<Mesh> ParseObj(std::string_view text, const std::string& name, std::string& error);

    // A mesh built in code, found by Load under `path` from now on.
    static void Register(const std::string& path, std::shared_ptr<Mesh> mesh);
};

}  // namespace trayek
