#pragma once
// A picture the app draws with, named by its content path ("textures/livery-2.png"). The
// simulation only holds the name and, when known, the size; the app loads the pixels. A texture
// can also be a drawing target that a camera renders into (the minimap).
#include "platform/data/FieldCodec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trayek {

class Texture {
public:
    std::string path;
    int width = 0;  // pixels; 0 while unknown
    int height = 0;
    bool isRenderTarget = false;

    // The shared texture of a content path, made on first use.
    static std::shared_ptr<Texture> Get(const std::string& path);
    // The texture already made for `path`, or none.
    static std::shared_ptr<Texture> Find(const std::string& path);
    // A drawing target of the given size, shared under `name`.
    static std::shared_ptr<Texture> RenderTarget(const std::string& name, int width, int height);

    // The picture's pixels, RGBA with 8 bits each and the top row first, for the few behaviours
    // that test them (a button's hit mask). False, with `error` naming the texture and why, when
    // they cannot be had: a drawing target, a file that does not decode, or no reader installed
    // (the app installs one; the simulation alone cannot decode pictures).
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) const;
    using PixelReader = bool (*)(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                                 std::string& error);
    static void SetPixelReader(PixelReader reader);
};

// A texture in a scene file: its content path (the file must exist) or the name of a drawing
// target made in code, or null for none.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static std::string Name() { return "texture"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Texture>& v, LoadContext&, std::string& e);
    static nlohmann::json Write(const std::shared_ptr<Texture>& v) {
        return v ? nlohmann::json(v->path) : nlohmann::json(nullptr);
    }
    static void Remap(std::shared_ptr<Texture>&, const RefRemap&) {}
};

}  // namespace trayek
