// The content check over the game's own content and over a folder of broken files.
#include "platform/data/ContentCheck.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(RunContentCheck(std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files/broken"), 5);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "content/maps.json: maps[0]: no scene file content/scenes/Missing.json",
                  "content/scenes/Bad.json: object \"a\": unknown component type \"DataTest_Nope\"",
                  "content/scenes/Bad.json: object \"b\", key \"layer\": unknown layer \"Nowhere\"",
                  "content/templates/Loop.json: the template contains a copy of itself",
                  "content/templates/Loop.json: object \"again\": template \"Loop\" could not be loaded"}));
    EXPECT_EQ(RunContentCheck("/nonexistent/content"), 1);
}
