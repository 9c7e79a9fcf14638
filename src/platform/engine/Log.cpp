/*
 * Passes each message to the live captures, then to the listener, then to a coloured stderr
 * console. The three share one LogState, created on first use. Quiet mode and the debug switch
 * affect only the console, so captures and the listener still receive everything.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace trayek {
namespace {

bool ConsoleDebugFromEnvironment() {
    const char* v = std::getenv("TRAYEK_LOG");
    // The match is exact and case-sensitive; an unset variable leaves debug lines off the console.
    // It is read once, when the state is created, and SetConsoleDebug can override it later.
    return v && std::string_view(v) == "debug";
}

struct LogState {
    std::vector<LogCapture*> captures;
    bool quiet = false;
    bool consoleDebug = ConsoleDebugFromEnvironment();
    Log::Listener listener = nullptr;
    void* listenerUser = nullptr;
    std::shared_ptr<spdlog::logger> console;
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::logger& Console() {
    LogState& s = State();
    // Created once and kept, since spdlog throws if a logger name is registered twice. It is not
    // created until a line actually reaches the console.
    if (!s.console) {
        s.console = spdlog::stderr_color_mt("trayek");
        s.console->set_pattern("%^[%l]%$ %v");
        s.console->set_level(spdlog::level::info);
    }
    return *s.console;
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    for (LogCapture* c : s.captures) c->Append({level, std::string(text)});
    if (s.listener) s.listener(level, text, s.listenerUser);
    if (s.quiet || (level == LogLevel::Debug && !s.consoleDebug)) return;
    // The console's threshold is info, which would drop a debug-level line, so it is sent as info
    // with a marker: "x" prints as "[info] [debug] x".
    if (level == LogLevel::Debug)
        Console().info("[debug] {}", text);
    else if (level == LogLevel::Error)
        Console().error("{}", text);
    else
        Console().info("{}", text);
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetConsoleDebug(bool show) { State().consoleDebug = show; }
void Log::SetListener(Listener listener, void* user) {
    State().listener = listener;
    State().listenerUser = user;
}

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removes by address, so overlapping captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.level != LogLevel::Error) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Debugs() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.level == LogLevel::Debug) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    // Matches a whole line of any level; use ContainsSubstring for part of one.
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace trayek
