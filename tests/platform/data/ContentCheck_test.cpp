// The content check over the game's own content and over a folder of broken files.
#include "platform/data/ContentCheck.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace trayek;

TEST(ContentCheck, TheGamesContentHasNoErrors) {
    LogCapture log;
    EXPECT_EQ(RunContentCheck(TRAYEK_CONTENT_DIR), 0) << ::testing::PrintToString(log.Errors());
}

TEST(ContentCheck, TestFixturesHaveNoErrors) {
    LogCapture log;
    EXPECT_EQ(RunContentCheck(std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files"), 0)
        << ::testing::PrintToString(log.Errors());
}

TEST(ContentCheck, EveryBrokenFileIsReported) {
    LogCapture log;
    const std::string broken = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files/broken";
    EXPECT_EQ(RunContentCheck(broken), 7);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "content/maps.json: maps[0]: no scene file content/scenes/Missing.json",
                  "content/scenes/Bad.json: object \"a\": unknown component type \"DataTest_Nope\"",
                  "content/scenes/Bad.json: object \"b\", key \"layer\": unknown layer \"Nowhere\"",
                  "content/templates/Loop.json: the template contains a copy of itself",
                  "content/templates/Loop.json: object \"again\": template \"Loop\" could not be loaded",
                  // The folder has no audio list and no physics layers, which the game needs.
                  "Audio list " + broken + "/audio/audio.json: cannot be read",
                  "Physics settings \"" + broken +
                      "/physics.json\": cannot be read; every layer meets every layer"}));
    EXPECT_EQ(RunContentCheck("/nonexistent/content"), 1);
}

// The engine's own files are checked too: a garbage audio list, physics file or animator fails.
TEST(ContentCheck, TheEnginesFilesAreChecked) {
    const auto dir = std::filesystem::temp_directory_path() / "trayek-check-engine-files";
    std::filesystem::remove_all(dir);
    for (const char* sub : {"scenes", "audio", "animators"}) std::filesystem::create_directories(dir / sub);
    std::ofstream(dir / "maps.json") << R"({"format": 1, "maps": []})";
    std::ofstream(dir / "audio" / "audio.json") << "garbage";
    std::ofstream(dir / "physics.json") << R"({"version": 1e400})";
    std::ofstream(dir / "animators" / "Door.json") << "[[[";
    LogCapture log;
    EXPECT_EQ(RunContentCheck(dir.string()), 3) << ::testing::PrintToString(log.Errors());
    EXPECT_TRUE(log.ContainsSubstring("audio.json: not valid JSON"));
    EXPECT_TRUE(log.ContainsSubstring("physics.json\": not valid JSON: number overflow"));
    EXPECT_TRUE(log.ContainsSubstring("Door.json"));
    std::filesystem::remove_all(dir);
}

// The summary line counts every file read and every error, those of the caller's own checks too.
TEST(ContentCheck, TheSummaryCountsTheCallersChecks) {
    const std::string fixtures = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files";
    LogCapture log;
    EXPECT_EQ(RunContentCheck(fixtures), 0);
    std::string alone;
    for (const auto& l : log.Infos())
        if (l.find("Content check:") != std::string::npos) alone = l;
    LogCapture withMore;
    EXPECT_EQ(RunContentCheck(fixtures,
                              [](int& files) {
                                  files += 2;
                                  Log::Error("settings/bindings.json: a bad binding");
                                  return 1;
                              }),
              1);
    std::string summary;
    for (const auto& l : withMore.Infos())
        if (l.find("Content check:") != std::string::npos) summary = l;
    ASSERT_FALSE(alone.empty());
    const int files = std::stoi(alone.substr(alone.find(": ") + 2));
    EXPECT_EQ(alone, "Content check: " + std::to_string(files) + " files, 0 errors");
    EXPECT_EQ(summary, "Content check: " + std::to_string(files + 2) + " files, 1 errors");
}
