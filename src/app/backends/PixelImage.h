#pragma once
// An RGBA picture in memory: what a screenshot reads back from the GL framebuffer, written and
// read as PNG, and compared with a stored picture within a tolerance.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trayek {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first

    bool empty() const { return width <= 0 || height <= 0; }

    // The current GL read framebuffer's pixels (flipped so the top row comes first).
    static PixelImage ReadFramebuffer(int width, int height);

    bool WritePng(const std::filesystem::path& file, std::string& error) const;
    static bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string& error);

    struct Difference {
        bool sameSize = false;
        double meanError = 0;       // mean absolute channel difference, 0..255 (RGB)
        double differentShare = 0;  // share of pixels with some channel off by more than the threshold
    };
    static Difference Compare(const PixelImage& a, const PixelImage& b, int threshold = 24);
};

}  // namespace trayek
