#pragma once
// What every fuzz target shares: quiet logs, a scratch folder of this process for the readers that
// take a file, and the input as text.
#include "platform/engine/Log.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_support {

// Error lines are the expected answer to almost every input; printing them would drown the
// fuzzer's own output and slow it down.
inline void Quiet() {
    static const bool done = [] {
        trayek::Log::SetQuiet(true);
        return true;
    }();
    (void)done;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own under the temporary folder (fuzzers run side by side).
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("trayek-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes `data` to the scratch folder as `name` and gives its path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const auto path = ScratchDir() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path.string();
}

}  // namespace fuzz_support
