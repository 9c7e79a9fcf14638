// Test runs keep the console quiet (log lines still reach LogCapture); TRAYEK_VERBOSE=1 shows them.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
struct QuietLog : ::testing::Environment {
    void SetUp() override {
        const char* v = std::getenv("TRAYEK_VERBOSE");
        trayek::Log::SetQuiet(!(v && *v == '1'));
    }
};
[[maybe_unused]] ::testing::Environment* const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);
}  // namespace
