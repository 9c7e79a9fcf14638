// The command line: what each option sets, and that mistakes are refused with a message that
// names the option.
#include "app/host/CommandLine.h"

#include <gtest/gtest.h>

namespace trayek {
namespace {

// Passes argument lists straight to CommandLine::Parse and checks the AppOptions it fills or the
// error text it hands back; no game is started. The first two tests cover accepted lines: the
// field values, then the mode a line leads to. The third compares refusals word for word, so
// rewording a message in the parser means changing its row here too. The last searches the help
// text for a list of options kept by hand, which does not grow by itself when an option is added.
TEST(CommandLine, OptionsSetTheirFields) {
    AppOptions o;
    std::string error;
    // A refusal has to end the test here, because the checks below dereference seconds, frames and
    // quality, which may be empty if parsing stopped early.
    ASSERT_TRUE(CommandLine::Parse(
        {"--headless", "--seconds",    "2.5",      "--frames", "90",       "--seed",   "42",
         "--profile",  "/tmp/p",       "--scene",  "Home",     "--script", "s.json",   "--trace",
         "t.jsonl",    "--screenshot", "shot.png", "--width",  "640",      "--height", "360",
         "--quiet",    "--quality",    "1",        "--debug"},
        o, error))
        << error;
    EXPECT_EQ(o.mode, AppMode::Headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.frames, 90);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_EQ(o.scene, "Home");
    EXPECT_EQ(o.scriptFile, "s.json");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.screenshotFile, "shot.png");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(*o.quality, 1);
    EXPECT_TRUE(o.debug);
}

TEST(CommandLine, ModesAndSubcommands) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        AppMode mode;
    };
    // Help must win even after another option has been read, and --demo alone leaves the mode at
    // Auto, just as an empty line does.
    const Case cases[] = {
        {"no arguments", {}, AppMode::Auto},
        {"help", {"--seed", "3", "--help"}, AppMode::Help},
        {"window", {"--window", "--fullscreen"}, AppMode::Window},
        {"content check", {"check-content"}, AppMode::CheckContent},
        {"content check of a folder", {"check-content", "/tmp/c"}, AppMode::CheckContent},
        {"renderer benchmark", {"--bench-render", "200"}, AppMode::BenchRender},
        {"whole-game benchmark", {"--bench"}, AppMode::BenchGame},
        {"demo", {"--demo"}, AppMode::Auto},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        ASSERT_TRUE(CommandLine::Parse(c.args, o, error)) << c.name << ": " << error;
        EXPECT_EQ(o.mode, c.mode) << c.name;
    }
    // The table compares modes only, so the values that follow check-content and --bench-render
    // are checked here.
    AppOptions o;
    std::string error;
    ASSERT_TRUE(CommandLine::Parse({"check-content", "/tmp/c"}, o, error));
    EXPECT_EQ(o.contentDir, "/tmp/c");
    ASSERT_TRUE(CommandLine::Parse({"--bench-render", "200"}, o, error));
    EXPECT_EQ(o.benchBoxes, 200);
}

TEST(CommandLine, MistakesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several rows sit near a limit: quality 3 is one past the top, width 10 is under 16, and 1.5
    // is refused for frames although seconds take fractions. "inf" needs its own row because
    // common number parsers accept it as a floating-point value.
    const Case cases[] = {
        {{"--sekonds", "3"}, "unknown option '--sekonds'"},
        {{"--seconds"}, "option --seconds needs a value"},
        {{"--seconds", "soon"}, "option --seconds: 'soon' is not a number of seconds (0 or more)"},
        {{"--seconds", "-1"}, "option --seconds: '-1' is not a number of seconds (0 or more)"},
        {{"--seconds", "inf"}, "option --seconds: 'inf' is not a number of seconds (0 or more)"},
        {{"--frames", "1.5"}, "option --frames: '1.5' is not a whole number of frames (0 or more)"},
        {{"--seed", "-4"}, "option --seed: '-4' is not a whole number (0 or more)"},
        {{"--width", "10"}, "option --width: '10' is not a size in pixels (16 to 16384)"},
        {{"--profile", ""}, "option --profile needs a non-empty value"},
        {{"--quality", "3"}, "option --quality: '3' is not a quality (0, 1 or 2)"},
        {{"--headless", "--window"}, "options --headless and --window exclude each other"},
        {{"--demo", "--scene", "Home"}, "options --demo and --scene exclude each other"},
        {{"--headless", "--bench-render"}, "option --bench-render draws, so it cannot be --headless"},
        {{"--headless", "check-content"},
         "check-content is a subcommand: give it first, as in 'trayek check-content [DIR]'"},
        {{"check-content", "a", "b"}, "check-content takes at most one folder, got 'b' as well"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_FALSE(CommandLine::Parse(c.args, o, error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    std::string usage = CommandLine::Usage();
    // The space after "--bench" matters: without it the search would also match inside
    // "--bench-render" and pass even if the whole-game benchmark were not listed.
    for (const char* option :
         {"--headless", "--seconds", "--frames", "--seed", "--profile", "--scene", "--script", "--trace",
          "--screenshot", "--demo", "--width", "--height", "--fullscreen", "check-content", "--bench-render",
          "--bench ", "--quality", "--debug"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace trayek
