/*
 * Shares one texture object per path or name through a table, and reads texture fields from scene
 * data through that table. Pixels come from an installed reader function, so nothing here decodes
 * pictures itself.
 */
#include "platform/render/Texture.h"

#include "platform/data/Content.h"
#include "platform/engine/Engine.h"

#include <map>

namespace trayek {

namespace {
Static<std::map<std::string, std::shared_ptr<Texture>, std::less<>>> textures;
// The app's picture decoder; it outlives engines, as the app does.
Texture::PixelReader pixelReader = nullptr;
}  // namespace

void Texture::SetPixelReader(PixelReader reader) { pixelReader = reader; }

bool Texture::ReadPixels(int& w, int& h, std::vector<uint8_t>& rgba, std::string& error) const {
    if (isRenderTarget) {
        error = "texture \"" + path + "\" is a drawing target: its pixels cannot be read";
        return false;
    }
    if (!pixelReader) {
        error = "texture \"" + path + "\": no picture reader is installed to read its pixels";
        return false;
    }
    if (!pixelReader(path, w, h, rgba, error)) {
        // The reader's own message is kept as the reason, after the texture's path.
        error = "texture \"" + path + "\" cannot be read: " + error;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Texture::Get(const std::string& path) {
    // Indexing makes an empty slot for a new path, which is filled at once. The table holds a
    // reference too, so a texture stays alive after its other users let go.
    auto& slot = textures[path];
    if (!slot) {
        slot = std::make_shared<Texture>();
        slot->path = path;
    }
    return slot;
}

std::shared_ptr<Texture> Texture::Find(const std::string& path) {
    auto it = textures.find(path);
    return it == textures.end() ? nullptr : it->second;
}

std::shared_ptr<Texture> Texture::RenderTarget(const std::string& name, int width, int height) {
    // Reusing a name returns the same object with the new size, so everyone already holding it
    // sees the change.
    std::shared_ptr<Texture> t = Get(name);
    t->isRenderTarget = true;
    t->width = width;
    t->height = height;
    return t;
}

bool FieldCodec<std::shared_ptr<Texture>>::Read(const nlohmann::json& j, std::shared_ptr<Texture>& v,
                                                LoadContext&, std::string& e) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string())
        return e = "a texture is a content path such as \"textures/bus.png\", found " + detail::JsonKind(j),
               false;
    const std::string path = j.get<std::string>();
    // Drawing targets come before the file checks because their names need not match a file. The
    // target must already have been made when the field is read.
    if (auto t = Texture::Find(path); t && t->isRenderTarget) {
        v = t;
        return true;
    }
    std::string why;
    // The path is checked before the file system is asked about it. A failure here or below leaves
    // v as it was.
    if (!Content::IsSafeRelativePath(path, why)) return e = "texture \"" + path + "\": " + why, false;
    if (!Content::FileExists(path))
        return e = "texture file " + Content::DisplayPath(path) + " not found", false;
    v = Texture::Get(path);
    return true;
}

}  // namespace trayek
