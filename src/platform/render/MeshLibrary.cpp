/*
 * Turns OBJ text into meshes and keeps one mesh per path. Load answers from the cache first, then
 * checks the path, reads the file and parses it; when a step fails it logs the reason and caches a
 * box instead, so callers get a mesh either way. The codec is stricter about paths: it reports a
 * bad or absent file as a read error before calling Load. Writing relies on a mesh's name being
 * its primitive name or path.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <charconv>
#include <map>

namespace trayek {

namespace {
Static<std::map<std::string, std::shared_ptr<Mesh>, std::less<>>> loaded;

std::shared_ptr<Mesh> FallbackBox(const std::string& path) {
    auto box = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
    box->name = path;
    return box;
}

bool ParseFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole token must be used up, so "1.5x" fails instead of reading as 1.5. from_chars
    // ignores the locale and accepts no leading plus sign.
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseInt(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The pieces are views into the line, valid only while the text lives. Runs of blanks give no
// empty pieces, and the caller's vector is reused from line to line.
void Split(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
}

struct Corner {
    long v = 0, t = 0, n = 0;  // 0-based after resolving; -1 when absent
    // Orders by position, then texture coordinate, then normal, so that std::map treats two
    // corners as equal only when all three agree.
    bool operator<(const Corner& o) const { return v != o.v ? v < o.v : t != o.t ? t < o.t : n < o.n; }
};

// Resolves a 1-based (or negative, counted from the end) OBJ index; false when out of range.
bool Resolve(std::string_view text, size_t count, long& out) {
    long i;
    if (!ParseInt(text, i) || i == 0) return false;
    // With 8 entries, "3" gives 2 and "-1" gives 7, while "-9" gives -1 and is refused.
    out = i > 0 ? i - 1 : long(count) + i;
    return out >= 0 && out < long(count);
}
}  // namespace

std::shared_ptr<Mesh> MeshLibrary::ParseObj(std::string_view text, const std::string& name,
                                            std::string& error) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    std::map<Corner, uint32_t> corners;
    std::vector<std::string_view> tokens;
    std::vector<uint32_t> face;
    bool missingNormal = false, anyUv = false;

    // Records the message with its line number and returns nullptr, which each return turns into
    // an empty mesh pointer.
    auto fail = [&](int line, const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return nullptr;
    };

    int lineNo = 0;
    size_t pos = 0;
    // The test is <= so that a last line without a newline is still read; pos then becomes size +
    // 1 and ends the loop. Empty text makes one pass and fails later for having no faces.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Comments go before the carriage return: if the line has a comment, the return goes with
        // it, otherwise it is the last character.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Split(line, tokens);
        if (tokens.empty()) continue;
        std::string_view key = tokens[0];

        if (key == "v" || key == "vn") {
            glm::vec3 p;
            if (tokens.size() < 4 || !ParseFloat(tokens[1], p.x) || !ParseFloat(tokens[2], p.y) ||
                !ParseFloat(tokens[3], p.z))
                return fail(lineNo, "\"" + std::string(key) + "\" needs three numbers");
            // Mirroring also reverses the winding, hence the swapped corners in the fan below.
            // File corners (0,0,0), (1,0,0), (0,1,0) face +z; mirrored, their cross product points
            // to -z, and swapping the last two brings it back to +z.
            p.x = -p.x;  // right-handed file, left-handed world
            (key == "v" ? positions : normals).push_back(p);
        } else if (key == "vt") {
            // The second number is optional and stays 0 when absent.
            glm::vec2 t(0.0f);
            if (tokens.size() < 2 || !ParseFloat(tokens[1], t.x) ||
                (tokens.size() > 2 && !ParseFloat(tokens[2], t.y)))
                return fail(lineNo, "\"vt\" needs one or two numbers");
            uvs.push_back(t);
        } else if (key == "f") {
            if (tokens.size() < 4) return fail(lineNo, "a face needs at least three corners");
            face.clear();
            for (size_t i = 1; i < tokens.size(); ++i) {
                std::string_view tok = tokens[i];
                std::string_view parts[3];
                int n = 0;
                size_t s = 0;
                // Cuts the corner at its slashes: "7" gives one part, "7/2" two, and "7//3" three
                // with an empty middle, which counts as absent.
                while (n < 3) {
                    size_t slash = tok.find('/', s);
                    parts[n++] =
                        tok.substr(s, slash == std::string_view::npos ? std::string_view::npos : slash - s);
                    if (slash == std::string_view::npos) break;
                    s = slash + 1;
                }
                Corner c{-1, -1, -1};
                // Indices are checked against what has been read so far, so a face must come after
                // the positions it names; negative ones count back from this point.
                if (!Resolve(parts[0], positions.size(), c.v))
                    return fail(lineNo, "corner \"" + std::string(tok) +
                                            "\" names no position (the file has " +
                                            std::to_string(positions.size()) + " so far)");
                if (n > 1 && !parts[1].empty() && !Resolve(parts[1], uvs.size(), c.t))
                    return fail(lineNo, "corner \"" + std::string(tok) +
                                            "\" names no texture coordinate (the file has " +
                                            std::to_string(uvs.size()) + " so far)");
                if (n > 2 && !parts[2].empty() && !Resolve(parts[2], normals.size(), c.n))
                    return fail(lineNo, "corner \"" + std::string(tok) + "\" names no normal (the file has " +
                                            std::to_string(normals.size()) + " so far)");
                // Each distinct combination becomes one vertex, and repeats reuse its index. A
                // cube with 8 positions and one normal per face thus gets 24 vertices without
                // texture coordinates.
                auto [it, fresh] = corners.try_emplace(c, uint32_t(mesh->vertices.size()));
                if (fresh) {
                    mesh->vertices.push_back(positions[size_t(c.v)]);
                    // The zero vector only keeps the arrays equally long; missingNormal makes the
                    // pass after the loop replace it.
                    mesh->normals.push_back(c.n >= 0 ? normals[size_t(c.n)] : glm::vec3(0.0f));
                    mesh->uv.push_back(c.t >= 0 ? uvs[size_t(c.t)] : glm::vec2(0.0f));
                    missingNormal |= c.n < 0;
                    anyUv |= c.t >= 0;
                }
                face.push_back(it->second);
            }
            // A fan from the first corner, each triangle turned round (see the file comment).
            for (size_t i = 1; i + 1 < face.size(); ++i)
                mesh->indices.insert(mesh->indices.end(), {face[0], face[i + 1], face[i]});
        }
        // Anything else (o, g, s, usemtl, mtllib, l, ...) does not change the triangles.
    }
    if (mesh->indices.empty()) return fail(lineNo, "the file has no faces");
    // Coordinates are kept if even one corner had them, the others staying at (0, 0); with none at
    // all the array is emptied, which Validate accepts.
    if (!anyUv) mesh->uv.clear();
    // One corner without a normal is enough to recompute the normals of the whole mesh, including
    // those the file gave.
    if (missingNormal) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshLibrary::Load(const std::string& path) {
    // Failures are cached too, so a broken file is read and reported once, not for every renderer
    // that asks.
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    const std::string file = Content::DisplayPath(path);
    std::shared_ptr<Mesh> mesh;
    std::string text, why;
    // The path is checked before anything is read, and why carries the reason from whichever step
    // failed.
    if (!Content::IsSafeRelativePath(path, why)) {
        Log::Error("Mesh {}: {}; drawing a box instead", file, why);
    } else if (!Content::ReadFile(path, text)) {
        Log::Error("Mesh {}: no such file; drawing a box instead", file);
    } else {
        mesh = ParseObj(text, path, why);
        if (!mesh) Log::Error("Mesh {} {}; drawing a box instead", file, why);
    }
    if (!mesh) mesh = FallbackBox(path);
    loaded[path] = mesh;
    return mesh;
}

// Replaces an earlier entry for the path. Later loads return this mesh without touching a file,
// while holders of the old one keep it.
void MeshLibrary::Register(const std::string& path, std::shared_ptr<Mesh> mesh) {
    if (!mesh) {
        Log::Error("Mesh \"{}\" registered without a mesh; ignored", path);
        return;
    }
    loaded[path] = std::move(mesh);
}

bool FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext&,
                                             std::string& e) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string())
        return e = "a mesh is a primitive name or a mesh file path, found " + detail::JsonKind(j), false;
    std::string s = j.get<std::string>();
    PrimitiveType type;
    // Primitive names are tried first, so they never reach the file checks.
    if (Mesh::ParsePrimitive(s, type)) {
        v = Mesh::Primitive(type);
        return true;
    }
    // Needs at least one character before the ending, so a bare ".obj" is an unknown mesh.
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".obj") == 0) {
        std::string why;
        if (!Content::IsSafeRelativePath(s, why)) return e = "mesh \"" + s + "\": " + why, false;
        if (!Content::FileExists(s)) return e = "mesh file " + Content::DisplayPath(s) + " not found", false;
        // A file that exists but does not parse still succeeds here, with the box that Load puts
        // in its place.
        v = MeshLibrary::Load(s);
        return true;
    }
    e = "unknown mesh \"" + s + "\": expected Box, Plane, Cylinder, Sphere, Capsule, Quad or a .obj path";
    return false;
}

nlohmann::json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v) {
    return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
}

}  // namespace trayek
