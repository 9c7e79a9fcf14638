#pragma once
// Lettering for the signs the game writes at run time (the bus's destination sign, its gear
// read-out): text set in a 5x7 dot-matrix face and built as a flat mesh, one quad per lit run of
// dots, so it stays sharp at any distance and glows with its material. The mesh lies in the xy
// plane centred on the origin and faces -z (like the Quad primitive), reading along +x.
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>

namespace DotLettering {

// The text as the sign shows it: letters upper case, anything the face has no glyph for as a
// space, runs of spaces as one, no spaces at either end.
std::string SignText(std::string_view text);

// Writes into `mesh` `text` (through SignText) laid out on one line and scaled to fit a box of
// `width` by `height` metres, letters at most `height` tall; an empty text leaves it empty. The
// mesh is marked changed, so a sign keeps one mesh for all its texts.
void Write(trayek::Mesh& mesh, std::string_view text, float width, float height);

// The lettering mesh a component writes into, made on first use. Copying a component copies no
// mesh: the copy makes its own, so two signs never share one text.
class OwnMesh {
public:
    OwnMesh() = default;
    OwnMesh(const OwnMesh&) {}
    OwnMesh& operator=(const OwnMesh&) { return *this; }

    // The mesh, made and named `name` the first time it is asked for.
    trayek::Mesh& Get(const char* name) {
        if (!mesh_) {
            mesh_ = std::make_shared<trayek::Mesh>();
            mesh_->name = name;
        }
        return *mesh_;
    }
    const std::shared_ptr<trayek::Mesh>& shared() const { return mesh_; }

private:
    std::shared_ptr<trayek::Mesh> mesh_;
};

}  // namespace DotLettering
