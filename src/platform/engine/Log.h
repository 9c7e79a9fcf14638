#pragma once
// The game's one logger: plain info and error lines. Tests capture the lines, since the
// game's log texts are part of its behaviour.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace trayek {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);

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
    std::vector<std::string> Infos() const;
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;  // any line whose text equals `text`
    bool ContainsSubstring(std::string_view part) const;
    void Clear() { lines.clear(); }
    void Append(LogLine line) { lines.push_back(std::move(line)); }

private:
    std::vector<LogLine> lines;
};

}  // namespace trayek
