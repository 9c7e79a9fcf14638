#pragma once
// The run's trace: one JSON line per notable happening (log lines, scene loads, and what game code
// reports through GameTrace: session events, money changes), each stamped with the game time and
// frame, for tests and for players' bug reports. With no trace open, Write costs a test.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

namespace trayek {

class Trace {
public:
    // Starts writing to `path` (replacing it, making its folder) and listens to log lines, scene
    // loads and game reports. False when the file cannot be written.
    static bool Open(const std::filesystem::path& path);
    // Re-subscribes to the scene events of the current engine (they are reset with each engine).
    static void AttachToEngine();
    static void Close();
    static bool IsOpen();

    // Writes {"t": game time, "frame": n, "kind": kind, ...fields}; `fields` must be an object
    // (anything else is written under "value").
    static void Write(std::string_view kind, const nlohmann::json& fields = nlohmann::json::object());
};

}  // namespace trayek
