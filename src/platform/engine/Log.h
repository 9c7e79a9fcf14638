#pragma once
// The game's one logger: debug, info and error lines. Tests capture the lines, since the
// game's log texts are part of its behaviour. Debug lines are the game's chatty ones (a value
// printed on every halt, a word on every call): captures, listeners and so the trace get them,
// the console shows them only when asked to (Log::SetConsoleDebug, or TRAYEK_LOG=debug in the
// environment).
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace trayek {

enum class LogLevel { Debug, Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Error(std::string_view text);

    template <typename... A>
    static void Debug(fmt::format_string<A...> f, A&&... args) {
        Debug(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }

    // Silences the console output (the lines still reach captures and listeners).
    static void SetQuiet(bool quiet);
    // Shows debug lines on the console too (hidden by default).
    static void SetConsoleDebug(bool show);

    // A listener sees every line as it is written (the trace writer uses it).
    using Listener = void (*)(LogLevel, std::string_view, void* user);
    static void SetListener(Listener listener, void* user);
};

// Collects every log line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Infos() const;  // the lines that are not errors: info and debug
    std::vector<std::string> Debugs() const;
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;  // any line whose text equals `text`
    bool ContainsSubstring(std::string_view part) const;
    void Clear() { lines.clear(); }
    void Append(LogLine line) { lines.push_back(std::move(line)); }

private:
    std::vector<LogLine> lines;
};

}  // namespace trayek
