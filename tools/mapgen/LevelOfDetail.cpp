#include "mapgen/LevelOfDetail.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/data/Content.h"
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace mapgen {
namespace {

using ojson = nlohmann::ordered_json;
constexpr float kPi = 3.14159265358979f;

// A convex shape, written as OBJ (right-handed, fronts counter-clockwise, as the mesh loader
// expects): each triangle is turned to face away from the shape's middle.
struct ObjShape {
    // The three lists grow together, one entry each per Vertex call, so one number can stand for
    // position, uv and normal in a face line.
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::uvec3> faces;
    glm::vec3 middle{0.0f};  // a point inside the shape

    // The normal may have any length except zero, which cannot be normalised. The number returned
    // is what Triangle and Quad take.
    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        positions.push_back(p);
        normals.push_back(glm::normalize(n));
        uvs.push_back(uv);
        return uint32_t(positions.size());  // OBJ counts from 1
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = positions[a - 1], pb = positions[b - 1], pc = positions[c - 1];
        const glm::vec3 n = glm::cross(pb - pa, pc - pa);
        // The squared length of the cross product is compared, so the cut falls where that length
        // is 1e-6, a triangle of half that area.
        if (glm::dot(n, n) < 1e-12f) return;  // the corners meet at a pole
        // Swapping two corners reverses the winding. Callers may thus give the corners in either
        // direction, but only for a convex shape with `middle` inside it.
        if (glm::dot(n, (pa + pb + pc) / 3.0f - middle) < 0) std::swap(b, c);
        faces.push_back({a, b, c});
    }
    // The face is split along the diagonal from a to c, so the corners must go round it in order.
    // At a sphere's pole two corners coincide, one half has no area and Triangle drops it.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::string Text(const std::string& title) const {
        std::string out = fmt::format("# {} (written by the map generator)\n", title);
        // Tiny leftovers, such as the sine of a rounded pi, become 0, so they do not appear as
        // -8.7e-08 or -0 in the file.
        auto num = [](float v) { return fmt::format("{:.5g}", std::abs(v) < 5e-6f ? 0.0f : v); };
        for (const glm::vec3& p : positions) out += fmt::format("v {} {} {}\n", num(p.x), num(p.y), num(p.z));
        for (const glm::vec2& t : uvs) out += fmt::format("vt {} {}\n", num(t.x), num(t.y));
        for (const glm::vec3& n : normals) out += fmt::format("vn {} {} {}\n", num(n.x), num(n.y), num(n.z));
        for (const glm::uvec3& f : faces)
            out += fmt::format("f {0}/{0}/{0} {1}/{1}/{1} {2}/{2}/{2}\n", f.x, f.y, f.z);
        return out;
    }
};

// A sphere of radius 0.5, as the built-in one but with fewer faces; a multiple of 4 segments
// keeps the box of the full sphere, so the automatic distances do not move when it switches.
std::string Sphere(int segments, int rings) {
    ObjShape s;
    std::vector<uint32_t> grid;
    // Rows run from the top pole to the bottom one. Each row has one vertex more than it has
    // segments: the last repeats the first position with u = 1, so the texture does not run
    // backwards over the seam. 12 segments and 8 rings give 9 rows of 13, 117 vertices.
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * float(i) / float(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * float(j) / float(segments);
            const glm::vec3 d(std::sin(t) * std::cos(phi), std::cos(t), std::sin(t) * std::sin(phi));
            grid.push_back(s.Vertex(d * 0.5f, d, {float(j) / float(segments), 1 - float(i) / float(rings)}));
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
            s.Quad(grid[size_t(i * row + j)], grid[size_t(i * row + j + 1)],
                   grid[size_t((i + 1) * row + j + 1)], grid[size_t((i + 1) * row + j)]);
    return s.Text(fmt::format("sphere, {} x {} faces", segments, rings));
}

// A cylinder of radius 0.5 and height 2 along y, as the built-in one but with fewer sides.
std::string Cylinder(int sides) {
    ObjShape s;
    // Sides and caps keep separate vertices on the same rim, because a side's normal points
    // outwards and a cap's straight up or down. Shared vertices would shade the edge as if it were
    // round.
    std::vector<uint32_t> top, bottom, capTop, capBottom;
    for (int j = 0; j <= sides; ++j) {
        const float phi = 2 * kPi * float(j) / float(sides);
        const glm::vec3 d(std::cos(phi), 0, std::sin(phi));
        const float u = float(j) / float(sides);
        top.push_back(s.Vertex(d * 0.5f + glm::vec3(0, 1, 0), d, {u, 1}));
        bottom.push_back(s.Vertex(d * 0.5f - glm::vec3(0, 1, 0), d, {u, 0}));
        const glm::vec2 disc(0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z);
        capTop.push_back(s.Vertex(d * 0.5f + glm::vec3(0, 1, 0), {0, 1, 0}, disc));
        capBottom.push_back(s.Vertex(d * 0.5f - glm::vec3(0, 1, 0), {0, -1, 0}, disc));
    }
    for (int j = 0; j < sides; ++j)
        s.Quad(top[size_t(j)], top[size_t(j + 1)], bottom[size_t(j + 1)], bottom[size_t(j)]);
    const uint32_t ct = s.Vertex({0, 1, 0}, {0, 1, 0}, {0.5f, 0.5f});
    const uint32_t cb = s.Vertex({0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int j = 0; j < sides; ++j) {
        // Both caps list their corners in the same direction although they face opposite ways;
        // Triangle turns the one that would face inwards.
        s.Triangle(ct, capTop[size_t(j)], capTop[size_t(j + 1)]);
        s.Triangle(cb, capBottom[size_t(j)], capBottom[size_t(j + 1)]);
    }
    return s.Text(fmt::format("cylinder, {} sides", sides));
}

// A box without its floor, which nobody sees: the far look of a block of any kind.
std::string Block(const glm::vec3& centre = glm::vec3(0.0f), const glm::vec3& size = glm::vec3(1.0f),
                  const std::string& title = "block") {
    ObjShape s;
    // Triangle judges "outwards" from this point. Left at the origin, it would turn faces the
    // wrong way on a box that does not contain the origin.
    s.middle = centre;
    const glm::vec3 axes[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : axes) {
        // Two directions across the face.
        const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, a);
        const glm::vec3 c = n * 0.5f;
        // The corner is found on a unit cube and then stretched: with size (2, 4, 6) the corner
        // (0.5, 0.5, 0.5) lands at (1, 2, 3) from the centre. Stretching along the axes leaves the
        // face normals as they are.
        auto at = [&](float u, float v) { return centre + (c + a * u + b * v) * size; };
        const uint32_t v0 = s.Vertex(at(-0.5f, -0.5f), n, {0, 0});
        const uint32_t v1 = s.Vertex(at(0.5f, -0.5f), n, {1, 0});
        const uint32_t v2 = s.Vertex(at(0.5f, 0.5f), n, {1, 1});
        const uint32_t v3 = s.Vertex(at(-0.5f, 0.5f), n, {0, 1});
        s.Quad(v0, v1, v2, v3);
    }
    return s.Text(title);
}

// The blocks that the templates' level-of-detail records name, each the size of its part's mesh.
void VehicleBlocks(std::vector<std::pair<std::string, std::string>>& out) {
    namespace fs = std::filesystem;
    // With an error code, a templates folder that cannot be opened gives an empty loop instead of
    // an exception.
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(trayek::Content::Dir()) / "templates", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A directory is listed in no fixed order; sorting gives the blocks the same order on each
    // run.
    std::sort(files.begin(), files.end());
    std::set<std::string> seen;
    const std::string prefix = LevelOfDetail::kBlockPrefix, suffix = LevelOfDetail::kBlockSuffix;
    for (const fs::path& f : files) {
        std::string text;
        if (!trayek::Content::ReadFile("templates/" + f.filename().string(), text)) continue;
        // The raw text is searched, not the parsed JSON, so a block is found at whatever depth a
        // template names it.
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            const size_t end = text.find(suffix, at);
            // A quote before the suffix means this string ended without it, as with
            // "meshes/lod/sphere-1.obj", and the suffix found belongs to a later string.
            if (end == std::string::npos || text.find('"', at) < end) continue;
            // In "meshes/lod/door-block.obj" the prefix takes 11 characters and the suffix starts
            // at 15, which leaves the 4 of "door" and the source "meshes/door.obj".
            const std::string name = text.substr(at + prefix.size(), end - at - prefix.size());
            const std::string path = prefix + name + suffix;
            // Several templates may name one block; it is written once. The path is noted before
            // the source is looked for, so a missing source is not looked for again.
            if (!seen.insert(path).second) continue;
            const std::string source = "meshes/" + name + ".obj";
            if (!trayek::Content::FileExists(source)) continue;
            const std::shared_ptr<trayek::Mesh> mesh = trayek::MeshLibrary::Load(source);
            const trayek::Bounds box = mesh->bounds();
            // The loader mirrors x: the block is written as the tool would see the part.
            out.emplace_back(path, Block(box.center * glm::vec3(-1, 1, 1), box.size, "block of " + source));
        }
    }
}

}  // namespace

ojson LevelOfDetail::BuildingRecord() {
    ojson c = ojson::object();
    c["type"] = "Vant_AddToLODList";
    // Both steps name the same unit block, so going from the first to the second changes nothing
    // on screen.
    c["fields"] = {{"lod1", kBlock}, {"lod2", kBlock}};
    return c;
}

std::vector<std::pair<std::string, std::string>> LevelOfDetail::Meshes() {
    // The cylinders' sides are multiples of 4 too, which puts corners on both axes and keeps the
    // box 1 wide. Six sides would reach only 0.433 along z instead of 0.5.
    std::vector<std::pair<std::string, std::string>> out = {{kSphere1, Sphere(12, 8)},
                                                            {kSphere2, Sphere(8, 4)},
                                                            {kCylinder1, Cylinder(8)},
                                                            {kCylinder2, Cylinder(4)},
                                                            {kBlock, Block()}};
    VehicleBlocks(out);
    return out;
}

// Only the output goes under `contentDir`; the templates and part meshes behind the vehicle blocks
// are read through Content. After a failure the loop goes on, so the other files are still
// written.
bool LevelOfDetail::WriteMeshes(const std::string& contentDir, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    bool ok = true;
    for (const auto& [path, text] : Meshes()) {
        const fs::path file = fs::path(contentDir) / path;
        // Binary mode here and in the write below keeps line ends unchanged, so the comparison is
        // byte for byte.
        std::ifstream in(file, std::ios::binary);
        std::stringstream was;
        was << in.rdbuf();
        if (in && was.str() == text) continue;  // unchanged: leave the file (and its time) alone
        std::error_code ec;
        // The error code is not looked at: if the folder could not be made, opening the file fails
        // and is reported below.
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            errors.push_back(file.string() + ": cannot be written");
            ok = false;
        }
    }
    return ok;
}

}  // namespace mapgen
