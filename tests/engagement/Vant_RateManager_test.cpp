// The rating prompt's answers and occasions, and the share button: one picture per share however
// often it is pressed, named by the local time, written where the player keeps pictures, and the
// folder opened through an argument vector.
#include "engagement/Vant_RateManager.h"

#include "engagement/Vant_ShareImage.h"
#include "flow/AndroidBackButtonHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "services/Vant_DeviceServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace trayek;

namespace {

// A rating prompt with its No button, a back-key handler whose default is the pause button, and
// the manager that ties them together. The handler and the manager are switched on only after
// their references are set.
struct RateTest : ::testing::Test {
    test_support::MemoryStore store;
    Engine engine;
    Vant_RateManager* rate = nullptr;
    GameObject* popup = nullptr;
    Button* no = nullptr;
    Button* screenButton = nullptr;

    RateTest() {
        popup = &GameObject::Create("Rate");
        no = &GameObject::Create("No").AddComponent<Button>();
        // As a child of the popup, the No button is active in the scene only while the popup is.
        no->transform().SetParent(&popup->transform());
        popup->SetActive(false);
        screenButton = &GameObject::Create("Pause").AddComponent<Button>();
        GameObject& h = GameObject::Create("BackKey");
        h.SetActive(false);
        h.AddComponent<AndroidBackButtonHandler>().defaultButton = Ref<Button>(screenButton);
        h.SetActive(true);
        GameObject& g = GameObject::Create("Rate Manager");
        g.SetActive(false);
        rate = &g.AddComponent<Vant_RateManager>();
        rate->ratePopup = Ref<GameObject>(popup);
        rate->noButton = Ref<Button>(no);
        // Two occasions until the prompt: the first call of CountingDown leaves 1, and the second
        // reaches 0 and opens it.
        rate->rateCounter = 2;
        g.SetActive(true);
    }
};

TEST_F(RateTest, LaterAsksAgainOnTheFifthOccasion) {
    rate->CountingDown(0);
    EXPECT_FALSE(popup->activeSelf());
    rate->CountingDown(0);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(AndroidBackButtonHandler::ActionButton.Get(), no) << "the back key answers no";
    rate->Later();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("Rate"), "Later");
    EXPECT_EQ(AndroidBackButtonHandler::ActionButton.Get(), screenButton)
        << "closing gives the back key back";
    // Later has set the counter to 5. The first pass logs "counting 4" with the popup still shut,
    // and the fifth logs "counting 0" and opens it. The log capture is new in each pass, so a line
    // from an earlier pass cannot satisfy the check.
    for (int i = 1; i <= 5; ++i) {
        LogCapture log;
        rate->CountingDown(0);
        EXPECT_TRUE(log.Contains("counting " + std::to_string(5 - i)));
        EXPECT_EQ(popup->activeSelf(), i == 5) << i;
    }
}

// Of the three stored answers, "Already" alone keeps Check quiet. After "Never" and "Later" it
// opens the prompt again.
TEST_F(RateTest, TheStoredAnswerDecidesWhatCheckDoes) {
    struct Case {
        const char* name;
        // A plain function, not a pointer to a member function: GCC's vptr check misreads a call
        // through one in the sanitizer build.
        void (*answer)(Vant_RateManager&);
        const char* stored;
        bool checkAsks;
    } cases[] = {
        {"agree", [](Vant_RateManager& r) { r.Agree(); }, "Already", false},
        {"never", [](Vant_RateManager& r) { r.Never(); }, "Never", true},
        {"later", [](Vant_RateManager& r) { r.Later(); }, "Later", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rate->Ask();
        c.answer(*rate);
        EXPECT_EQ(PlayerPrefs::GetString("Rate"), c.stored);
        EXPECT_FALSE(popup->activeSelf());
        Vant_RateManager::Check();
        EXPECT_EQ(popup->activeSelf(), c.checkAsks);
        // Check may have left the popup open, so it is hidden by hand before the counter is tried.
        // Setting the counter to 1 makes the next call reach 0, whatever value the answer left
        // there.
        popup->SetActive(false);
        rate->rateCounter = 1;
        rate->CountingDown(0);
        EXPECT_TRUE(popup->activeSelf()) << "the counter asks whatever was answered";
        popup->SetActive(false);
    }
    // Read after the last row, so it also shows that no other page was opened after the store
    // page.
    EXPECT_EQ(Vant_DeviceServices::OpenedURLs().back(),
              "https://play.google.com/store/apps/details?id=com.trayek.bus");
}

// Sends pictures to a temporary folder and replaces the launcher with one that records the
// argument vector and reports success, so no file manager opens during the tests.
struct ShareTest : ::testing::Test {
    Engine engine;
    // One folder per process: ctest runs the cases side by side, and each removes its folder.
    std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("trayek-share-test-" + std::to_string(getpid()));
    std::vector<std::vector<std::string>> launched;

    ShareTest() {
        std::filesystem::create_directories(pictures);
        // The 1 overwrites a value the user may already have set. The environment belongs to the
        // whole process, so the destructor takes the variable out again.
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        Vant_DeviceServices::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    ~ShareTest() override {
        unsetenv("XDG_PICTURES_DIR");
        std::filesystem::remove_all(pictures);
    }
    // The app's side: the frame drawn, the waiting requests served.
    void DrawFrame(bool ok) {
        // Serves the requests until none is left, all with the same outcome. With an empty queue
        // this is just an engine step.
        ScreenCapture::Request r;
        while (ScreenCapture::TakeRequest(r)) {
            ScreenCaptureResult result;
            result.ok = ok;
            result.error = ok ? "" : "the disk is full";
            result.path = r.path;
            ScreenCapture::Complete(r, result);
        }
        // The step comes after the requests are completed, so that the waiting share can take up
        // its result.
        engine.Step(0.02f);
    }
};

TEST_F(ShareTest, TwoPressesInOneFrameTakeOnePictureIntoThePicturesFolder) {
    ScreenCapture::SetFrameSource(true);
    GameObject& g = GameObject::Create("Share");
    Text& label = g.AddComponent<Text>();
    Vant_ShareImage& share = g.AddComponent<Vant_ShareImage>();
    share.pathLabel = Ref<Text>(&label);
    share.shareImage();
    share.shareImage();
    // Both presses fall before this step, so they belong to the same frame. The requests are
    // collected after it.
    engine.Step(0.02f);
    int requests = 0;
    ScreenCapture::Request r, first;
    // Drained by hand instead of through DrawFrame, because the test needs the number of requests
    // and the path of the first.
    while (ScreenCapture::TakeRequest(r)) {
        if (requests++ == 0) first = r;
        ScreenCaptureResult result;
        result.ok = true;
        result.path = r.path;
        ScreenCapture::Complete(r, result);
    }
    engine.Step(0.02f);
    EXPECT_EQ(requests, 1);
    const std::filesystem::path file(first.path);
    EXPECT_EQ(file.parent_path(), pictures);
    // Four digits, two, two, then six for the time of day, as in 2026-12-05-070309.png.
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.png)")))
        << file.filename();
    EXPECT_EQ(label.text, first.path) << "the path is shown";
    ASSERT_EQ(launched.size(), 1u);
    // The folder is an argument of its own, so a space in its path would not split it.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", pictures.string()}));
    EXPECT_FALSE(share.processing());
    EXPECT_EQ(share.SharedText(),
              "Realistic bus driving with simple control, so much FUN!!\nDownload now "
              "https://play.google.com/store/apps/details?id=com.trayek.bus");
    // The frame source is a static setting that outlives the fixture, so it goes back to off for
    // the next test.
    ScreenCapture::SetFrameSource(false);
}

TEST_F(ShareTest, AFailedPictureLetsTheButtonWorkAgain) {
    struct Case {
        const char* name;
        bool frames;  // a window draws frames; a headless run does not
    } cases[] = {{"the picture cannot be written", true}, {"nothing is drawn", false}};
    // In the first row a frame source exists and DrawFrame reports a failed write; in the second
    // there is no frame source at all. Either way the share must stop processing, log an error and
    // open no folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCapture::SetFrameSource(c.frames);
        GameObject& g = GameObject::Create("Share");
        Vant_ShareImage& share = g.AddComponent<Vant_ShareImage>();
        LogCapture log;
        share.shareImage();
        engine.Step(0.02f);
        DrawFrame(false);
        // A second round picks up any request made during the first round's step and gives the
        // share one more step to finish.
        DrawFrame(false);
        EXPECT_FALSE(share.processing());
        EXPECT_FALSE(log.Errors().empty());
        EXPECT_TRUE(launched.empty());
    }
    ScreenCapture::SetFrameSource(false);
}

TEST_F(ShareTest, PicturesGoToTheProfileWithoutAPicturesFolder) {
    // Takes away the folder the constructor set, so the lookup has to turn to the configuration
    // directory. That one points into the test's own folder, which keeps the user's real settings
    // out of the result.
    unsetenv("XDG_PICTURES_DIR");
    const std::filesystem::path config = pictures / "config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_TRUE(Vant_ShareImage::PicturesFolder().empty()) << "no user-dirs file";
    {
        // The inner block closes the stream, which flushes the line to disk before PicturesFolder
        // reads it. The value is written in quotes and must come back without them.
        std::ofstream dirs(config / "user-dirs.dirs");
        dirs << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    }
    EXPECT_EQ(Vant_ShareImage::PicturesFolder(), pictures);
    unsetenv("XDG_CONFIG_HOME");
    // The year counts from 1900 and the month from 0, so 126 and 11 give 2026-12. The single
    // digits show the padding: 7, 3 and 9 become 070309.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(Vant_ShareImage::FileName(t), "2026-12-05-070309.png");
}

}  // namespace
