/*
 * Loads pictures from the content folder into GL textures on first request and keeps their ids by
 * path. Get falls back to a shared 1x1 white texture, while GetPath shows a failed load as 0.
 * Creating a texture leaves it bound to GL_TEXTURE_2D, so bind what a draw needs after the lookup,
 * not before.
 */
#include "app/backends/GlTextureCache.h"

#include "platform/data/Content.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <cstring>
#include <vector>

namespace trayek {

GLuint GlTextureCache::White() {
    if (white_) return white_;
    const uint8_t pixel[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white_;
}

GLuint GlTextureCache::Get(const Texture* texture) {
    if (!texture || texture->path.empty() || texture->isRenderTarget) return White();
    GLuint id = GetPath(texture->path);
    return id ? id : White();
}

GLuint GlTextureCache::GetPath(const std::string& path, int* width, int* height) {
    auto it = byPath_.find(path);
    // A failed load is stored too, with id 0, so a broken file is read and logged once until Clear
    // empties the table.
    if (it == byPath_.end()) it = byPath_.emplace(path, Load(path)).first;
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.id;
}

GlTextureCache::Entry GlTextureCache::Load(const std::string& path) {
    std::string error;
    if (!Content::IsSafeRelativePath(path, error)) {
        Log::Error("Texture \"{}\" cannot be drawn: {}", path, error);
        return {};
    }
    int w = 0, h = 0, n = 0;
    // The 4 makes stb_image deliver RGBA whatever the file holds, which the row size below relies
    // on.
    unsigned char* data = stbi_load(Content::Path(path).c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Error("Texture \"{}\" cannot be drawn: {}", Content::DisplayPath(path),
                   why ? why : "unreadable");
        return {};
    }
    // Texture coordinates start at the picture's bottom row; the file starts at its top.
    size_t row = size_t(w) * 4;
    // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    std::vector<uint8_t> flipped(row * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(flipped.data() + size_t(h - 1 - y) * row, data + size_t(y) * row, row);
    stbi_image_free(data);

    GLuint id = 0;
    gl::GenTextures(1, &id);
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The minifying filter below samples mip levels; without them the texture would be incomplete.
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return {id, w, h};
}

void GlTextureCache::Clear() {
    // The destructor comes through here too, so a null function pointer has to end the call first.
    if (!gl::DeleteTextures) return;
    for (auto& [path, e] : byPath_)
        if (e.id) gl::DeleteTextures(1, &e.id);
    byPath_.clear();
    if (white_) gl::DeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace trayek
