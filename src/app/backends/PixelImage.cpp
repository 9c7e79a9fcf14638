/*
 * Captures a GL framebuffer as an RGBA picture, saves and loads such pictures as PNG, and measures
 * how far two of them differ. Rows are tightly packed, four bytes a pixel, and a framebuffer read
 * is turned top row first to match PNG order, so a fresh capture can be compared with a stored
 * file. Failure shows as an empty picture, as false with a reason, or as a Difference whose
 * sameSize stays false.
 */
#include "app/backends/PixelImage.h"

#include "app/backends/GlApi.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace trayek {

PixelImage PixelImage::ReadFramebuffer(int width, int height) {
    PixelImage img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    // The buffer has exactly width * 4 bytes a row; an alignment of 8 would pad odd widths and
    // write past its end.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL's rows start at the bottom.
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = img.rgba.data() + size_t(y) * row;
        uint8_t* b = img.rgba.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The picture is opaque whatever the framebuffer's alpha holds.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool PixelImage::WritePng(const std::filesystem::path& file, std::string& error) const {
    if (empty()) {
        error = "the picture is empty";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Cleared so that a stale errno is not reported as the reason for this write.
    errno = 0;
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = errno ? std::strerror(errno) : "the picture could not be encoded";
        return false;
    }
    return true;
}

bool PixelImage::ReadPng(const std::filesystem::path& file, PixelImage& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds. On failure `out` keeps its
    // old contents.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why ? why : "it cannot be read";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

PixelImage::Difference PixelImage::Compare(const PixelImage& a, const PixelImage& b, int threshold) {
    Difference d;
    // The zero errors returned here mean nothing, so callers have to look at sameSize first.
    if (a.width != b.width || a.height != b.height || a.empty()) return d;
    d.sameSize = true;
    size_t pixels = size_t(a.width) * size_t(a.height);
    double sum = 0;
    size_t different = 0;
    for (size_t p = 0; p < pixels; ++p) {
        bool off = false;
        for (int c = 0; c < 3; ++c) {
            // Alpha is left out. With the threshold at 24, a difference of 24 passes and 25 marks
            // the pixel. Two pixels with a single channel off by 30 give a mean of 30 / 6 = 5 and
            // a share of 0.5.
            int diff = std::abs(int(a.rgba[p * 4 + size_t(c)]) - int(b.rgba[p * 4 + size_t(c)]));
            sum += diff;
            off = off || diff > threshold;
        }
        different += off ? 1 : 0;
    }
    d.meanError = sum / double(pixels * 3);
    d.differentShare = double(different) / double(pixels);
    return d;
}

}  // namespace trayek
