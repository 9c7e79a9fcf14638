/*
 * Works out how long a WAV file lasts from its chunk headers alone, without reading the samples. A
 * length of 0 stands for every failure, so callers cannot tell an unreadable file from an empty
 * sound.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <fstream>

namespace trayek {

namespace {
// Assembles the little-endian number byte by byte, so the result does not depend on the machine's
// byte order or on alignment.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

// Walks the chunks after "RIFF....WAVE": "fmt " gives the byte rate, "data" the size of the sound.
float AudioClip::ReadLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return 0;
    if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        return 0;
    uint32_t byteRate = 0;
    // The cap of 64 chunks bounds the walk through a file that has no "data" chunk near its start.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return 0;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const uint32_t size = U32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = U32(fmt + 8);
            // Skips what a longer "fmt " chunk holds beyond the 16 bytes read, plus the pad byte
            // that follows an odd-sized chunk; a size of 18 skips 2.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // At 176400 bytes per second, 264600 bytes of data give 1.5 seconds. A "data" chunk
            // met before "fmt " finds byteRate still 0 and gives 0.
            return byteRate > 0 ? float(double(size) / byteRate) : 0.0f;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
        if (!in) return 0;
    }
    return 0;
}

}  // namespace trayek
