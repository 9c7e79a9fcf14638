#pragma once
// GPU copies of the content's textures: PNG files read with stb_image the first time a material
// draws with them. A file that cannot be read is reported once and drawn plain white.
#include "app/backends/GlApi.h"

#include <string>
#include <unordered_map>

namespace trayek {

class Texture;

class GlTextureCache {
public:
    ~GlTextureCache() { Clear(); }

    // The texture object for `texture` (none: plain white).
    GLuint Get(const Texture* texture);
    // The texture of a content path, with its size; 0 when the file cannot be read.
    GLuint GetPath(const std::string& path, int* width = nullptr, int* height = nullptr);
    GLuint White();
    void Clear();

private:
    struct Entry {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    Entry Load(const std::string& path);
    std::unordered_map<std::string, Entry> byPath_;
    GLuint white_ = 0;
};

}  // namespace trayek
