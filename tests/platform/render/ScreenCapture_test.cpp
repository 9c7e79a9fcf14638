// Screen captures: every request completes once; headless runs fail them at the next frame, and
// an app that draws takes them and hands back the picture.
#include "platform/render/ScreenCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trayek;

namespace {
struct CaptureTest : ::testing::Test {
    Engine engine;
    std::vector<ScreenCaptureResult> results;
    // All requests append to the same list, so an index into results is the order of completion,
    // not the order of asking.
    ScreenCaptureCallback Collect() {
        return ScreenCaptureCallback::Bind(this, 1,
                                           [this](const ScreenCaptureResult& r) { results.push_back(r); });
    }
};
}  // namespace

TEST_F(CaptureTest, HeadlessRequestsFailAtTheNextFrame) {
    LogCapture log;
    uint64_t id = ScreenCapture::CaptureScreenshot("2024-05-01-101500.png", Collect());
    EXPECT_TRUE(ScreenCapture::IsPending(id));
    EXPECT_TRUE(results.empty()) << "never completes inside the request";
    engine.Step(0.02f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].id, id);
    EXPECT_EQ(results[0].error, "nothing was drawn: no window is open");
    EXPECT_FALSE(ScreenCapture::IsPending(id));
    EXPECT_TRUE(log.Contains("Screen capture 1 failed: nothing was drawn: no window is open"));
    // A further frame must not deliver the same failure again.
    engine.Step(0.02f);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CaptureTest, TheAppTakesRequestsAndHandsBackThePicture) {
    // Announces that an app will take the requests. Without it the next step would fail them all,
    // as in the test above; with it the two valid ones stay queued through the step.
    ScreenCapture::SetFrameSource(true);
    uint64_t file = ScreenCapture::CaptureScreenshot("shot.png", Collect());
    uint64_t pixels = ScreenCapture::CaptureScreenshotIntoBuffer(Collect());
    // Asked last but completed first, as it fails without waiting to be taken.
    ScreenCapture::CaptureScreenshot("", Collect());
    engine.Step(0.02f);
    ASSERT_EQ(results.size(), 1u) << "a file request without a name fails at once";
    EXPECT_EQ(results[0].error, "no file name given");

    ScreenCapture::Request r;
    ASSERT_TRUE(ScreenCapture::TakeRequest(r));
    // Requests are handed out oldest first, the file before the buffer.
    EXPECT_EQ(r.id, file);
    EXPECT_TRUE(r.toFile);
    ScreenCaptureResult ok;
    ok.ok = true;
    ok.width = 2;
    ok.height = 1;
    ScreenCapture::Complete(r, ok);
    // The repeated call finds the request already completed and must not reach the callback again.
    ScreenCapture::Complete(r, ok);
    ASSERT_TRUE(ScreenCapture::TakeRequest(r));
    EXPECT_EQ(r.id, pixels);
    // Three bytes per pixel: 2 × 1 × 3 = 6, a red pixel and a green one.
    ok.pixels = {255, 0, 0, 0, 255, 0};
    ScreenCapture::Complete(r, ok);
    // The queue is empty now; the nameless request was never offered.
    EXPECT_FALSE(ScreenCapture::TakeRequest(r));

    ASSERT_EQ(results.size(), 3u) << "each completes once";
    // The result handed to Complete had no path, so this one comes from the request.
    EXPECT_EQ(results[1].path, "shot.png");
    EXPECT_TRUE(results[1].ok);
    EXPECT_EQ(results[2].pixels.size(), 6u);
}
