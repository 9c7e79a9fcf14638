// The shipped content passes the content check: every scene (the screens, the driving scene and
// the city maps), every template and the map list load as the game reads them.
#include "platform/data/ContentCheck.h"
#include "platform/data/Content.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(ShippedContentTest, PassesTheContentCheck) {
    trayek::LogCapture log;
    EXPECT_EQ(trayek::RunContentCheck(TRAYEK_CONTENT_DIR), 0) << ::testing::PrintToString(log.Errors());
}

}  // namespace
