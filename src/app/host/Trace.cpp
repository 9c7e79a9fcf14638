/*
 * Writes the run's events to a file as JSON lines. Open creates the file and hooks the log, the
 * game reports and the scene events, whose callbacks meet in Write. One static state holds the
 * file, so a single trace is open at a time. The scene handlers stay subscribed after Close, and
 * Write then returns at once because there is no file.
 */
#include "app/host/Trace.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace trayek {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::filesystem::path path;
    bool writing = false;  // a log line written while writing a line is not traced again
    bool failed = false;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Milliseconds are enough for a reader and keep the lines short.
double RoundedTime() { return std::round(Time::timeAsDouble() * 1000.0) / 1000.0; }

void OnLog(LogLevel level, std::string_view text, void*) {
    Trace::Write("log", {{"level", level == LogLevel::Error   ? "error"
                                   : level == LogLevel::Debug ? "debug"
                                                              : "info"},
                         {"text", std::string(text)}});
}

void OnSceneLoaded(Scene scene, LoadSceneMode mode) {
    Trace::Write("scene",
                 {{"scene", scene.name()}, {"mode", mode == LoadSceneMode::Single ? "single" : "additive"}});
}

void OnSceneUnloaded(Scene scene) { Trace::Write("scene-unloaded", {{"scene", scene.name()}}); }

void OnGameTrace(std::string_view kind, const nlohmann::json& data, void*) { Trace::Write(kind, data); }

}  // namespace

bool Trace::Open(const std::filesystem::path& path) {
    // An earlier trace is ended first, so its file is closed before the handle is replaced.
    Close();
    TraceState& s = State();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, fopen fails and reports
    // it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) return false;
    s.path = path;
    s.failed = false;
    Log::SetListener(&OnLog, nullptr);
    GameTrace::SetSink(&OnGameTrace, nullptr);
    AttachToEngine();
    return true;
}

void Trace::AttachToEngine() {
    // With no engine yet this does nothing, so it has to be called again once one exists.
    if (!IsOpen() || !Engine::CurrentOrNull()) return;
    static const int owner = 0;
    auto loaded = Delegate<Scene, LoadSceneMode>::Bind(&owner, 1, &OnSceneLoaded);
    auto unloaded = Delegate<Scene>::Bind(&owner, 2, &OnSceneUnloaded);
    // Removing before adding keeps a second call on the same engine from writing each scene line
    // twice; the fixed owner and the numbers 1 and 2 identify the handlers.
    SceneManager::sceneLoaded.Remove(loaded);
    SceneManager::sceneUnloaded.Remove(unloaded);
    SceneManager::sceneLoaded.Add(loaded);
    SceneManager::sceneUnloaded.Add(unloaded);
}

void Trace::Close() {
    TraceState& s = State();
    if (!s.file) return;
    Log::SetListener(nullptr, nullptr);
    GameTrace::SetSink(nullptr, nullptr);
    std::fclose(s.file);
    s.file = nullptr;
}

bool Trace::IsOpen() { return State().file != nullptr; }

void Trace::Write(std::string_view kind, const nlohmann::json& fields) {
    TraceState& s = State();
    if (!s.file || s.writing) return;
    s.writing = true;
    nlohmann::ordered_json line;
    line["t"] = RoundedTime();
    line["frame"] = Time::frameCount();
    line["kind"] = std::string(kind);
    // Fields are copied after the stamps, so one named "t", "frame" or "kind" replaces the stamp.
    // A bare 5 becomes "value": 5, and null adds nothing.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    } else if (!fields.is_null()) {
        line["value"] = fields;
    }
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // here.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    // Flushing each line hands it to the system at once, so it survives a crash of the game.
    bool ok = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
    if (!ok && !s.failed) {
        // Both flags change before the error is logged, because that log line comes back here
        // through OnLog. It gets its own try at the file, and if that fails too, `failed` stops a
        // further error and an endless loop.
        s.failed = true;
        std::string where = s.path.string();
        s.writing = false;
        Log::Error("Trace file \"{}\" could not be written: later lines are lost", where);
        return;
    }
    s.writing = false;
}

}  // namespace trayek
