// Debug lines reach captures and listeners (the trace) like every line, but the console shows them
// only when asked to.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// What the listener was told, in order, with the level reduced to "debug" or "other".
std::vector<std::string> heard;
void Listen(LogLevel level, std::string_view text, void*) {
    heard.push_back(std::string(level == LogLevel::Debug ? "debug " : "other ") + std::string(text));
}

// What the console printed while `write` ran, with the console on.
template <typename F>
std::string Console(F&& write) {
    // Quiet is switched on again afterwards whatever it was before, so later tests print nothing
    // to the console.
    Log::SetQuiet(false);
    ::testing::internal::CaptureStderr();
    write();
    std::string out = ::testing::internal::GetCapturedStderr();
    Log::SetQuiet(true);
    return out;
}

}  // namespace

TEST(LogTest, DebugLinesAreCapturedAndHeardButNotShownOnTheConsole) {
    heard.clear();
    Log::SetListener(&Listen, nullptr);
    LogCapture log;
    Log::SetConsoleDebug(false);
    std::string shown = Console([] {
        Log::Debug("wrong side");
        Log::Info("Ran 10 frames");
    });
    // The listener is global and would keep adding to `heard` in later tests, so it is removed
    // before the checks.
    Log::SetListener(nullptr, nullptr);

    EXPECT_EQ(shown.find("wrong side"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Ran 10 frames"), std::string::npos) << shown;
    EXPECT_TRUE(log.Contains("wrong side"));
    EXPECT_EQ(log.Debugs(), std::vector<std::string>{"wrong side"});
    // Infos returns the debug line too, in order of arrival, while Debugs returns that line alone.
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"wrong side", "Ran 10 frames"}));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"debug wrong side", "other Ran 10 frames"}));
}

TEST(LogTest, TheConsoleShowsDebugLinesWhenAsked) {
    Log::SetConsoleDebug(true);
    std::string shown = Console([] { Log::Debug("Queue Removed"); });
    // Restores the global setting, so that other tests do not start showing debug lines.
    Log::SetConsoleDebug(false);
    EXPECT_NE(shown.find("Queue Removed"), std::string::npos) << shown;
}
