/*
 * Checks the step after the remote configuration: abc sorts the install as 1 when the referrer
 * fits the campaign marker and 2 when it does not, tells the device side, then polls it and starts
 * the ad networks once an answer other than 0 comes. The configuration chain is left out, so the
 * tests call CheckMyUser themselves and set FirebaseManager::GadsID where the marker matters. The
 * scripted getDataAnswers decide how long the wait lasts.
 */
#include "ServicesFixture.h"

using trayek::DeviceComponent;
using trayek::ServiceSettings;

namespace {

// Adds only the classifier to the shared scene and steps one frame, so that it has started before
// a test calls CheckMyUser.
struct InstallSourceTest : ServicesTest {
    abc* classifier = nullptr;
    void SetUp() override {
        Build(false);
        classifier = &services->AddComponent<abc>();
        Faults().getDataAnswers = {1};
        Step();
    }
};

TEST(InstallSource, TheReferrerIsClassifiedOnceAgainstTheCampaignMarker) {
    struct Case {
        const char* name;
        int storedBefore;
        std::optional<std::string> referrer;
        const char* marker;
        int adUser;                // stored afterwards
        // Empty when nothing was told, which differs from false: false goes with a stored 2, true
        // with a stored 1.
        std::optional<bool> flag;  // what the device side was told
        bool networks;
    };
    // A stored 1 or 2 wins over the referrer: in "2 sticks" the referrer fits the marker and the
    // result is still 2. Without a referrer nothing is stored and the networks stay off.
    const Case cases[] = {
        {"campaign install", 0, "utm_source=promo&gclid=1", "utm_source=promo", 1, true, true},
        {"other install", 0, "utm_source=store", "utm_source=promo", 2, false, true},
        {"an empty marker matches nothing", 0, "utm_source=store", "", 2, false, true},
        {"2 sticks", 2, "utm_source=promo", "utm_source=promo", 2, false, true},
        {"1 sticks", 1, "utm_source=store", "utm_source=promo", 1, true, true},
        {"no referrer", 0, std::nullopt, "utm_source=promo", 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::StoreDatabase::OpenMemory();
        trayek::Engine fresh;
        trayek::LogCapture lines;
        if (c.storedBefore) trayek::PlayerPrefs::SetInt(abc::AD_USER, c.storedBefore);
        ServiceSettings::SetReferrer(c.referrer);
        ServiceSettings::Faults().getDataAnswers = {1};
        // Set by hand in place of the fetched value, and after `fresh`, which puts statics back to
        // their start.
        FirebaseManager::GadsID = std::string(c.marker);
        trayek::Scene s = trayek::SceneManager::CreateScene("First");
        abc& a = trayek::GameObject::Create("Classifier", s).AddComponent<abc>();
        fresh.Step(0.02f);
        a.CheckMyUser();
        for (int i = 0; i < 75; ++i) fresh.Step(0.02f);
        EXPECT_EQ(trayek::PlayerPrefs::GetInt(abc::AD_USER, 0), c.adUser);
        EXPECT_EQ(a.AdUser, c.adUser);
        EXPECT_EQ(DeviceComponent::LastFlag(), c.flag);
        EXPECT_EQ(Admanager::NetworksStarted(), c.networks);
        EXPECT_EQ(lines.Contains("Check AdUser"), c.storedBefore == 0 && c.referrer.has_value());
        // The referrer is looked at, never written down.
        if (c.referrer) {
            for (const auto& l : lines.Lines())
                EXPECT_EQ(l.text.find(*c.referrer), std::string::npos) << l.text;
        }
        trayek::StoreDatabase::Close();
    }
}

TEST_F(InstallSourceTest, TheDeviceSideIsAskedThreeTimesEachSecondUntilItIsReady) {
    // 0 for its first two seconds (six asks), then 1.
    Faults().getDataAnswers = {0, 0, 0, 0, 0, 0, 1};
    ServiceSettings::SetReferrer("utm_source=store");
    classifier->CheckMyUser();
    Step();
    struct Poll {
        float at;
        int asked;
        bool started;
    };
    // Checked 0.05 s after the full second, so that second's round is in. Rounds of three give 3
    // and then 6 asks; the seventh gets the 1 and ends the polling, so the count is still 7 at 6
    // s.
    const Poll polls[] = {{1.05f, 3, false}, {2.05f, 6, false}, {3.05f, 7, true}, {6.0f, 7, true}};
    const double start = trayek::Time::timeAsDouble();
    for (const Poll& p : polls) {
        SCOPED_TRACE(p.at);
        while (trayek::Time::timeAsDouble() - start < p.at) Step();
        EXPECT_EQ(DeviceComponent::Asked(), p.asked);
        EXPECT_EQ(Admanager::NetworksStarted(), p.started);
    }
    EXPECT_EQ(Count("Enter Init State"), 1);
}

TEST(InstallSource, AnUnexpectedThirdAnswerEndsTheWaitAndAQuietDeviceSideKeepsItGoing) {
    struct Case {
        std::vector<int> answers;
        bool started;
        bool elseLine;
    };
    // The 7 is neither 0 nor 1, yet it ends the wait and starts the networks. In the second case
    // the single 0 is given again for each ask.
    for (const Case& c : {Case{{0, 0, 7}, true, true}, Case{{0}, false, false}}) {
        trayek::StoreDatabase::OpenMemory();
        trayek::Engine fresh;
        trayek::LogCapture lines;
        ServiceSettings::Faults().getDataAnswers = c.answers;
        ServiceSettings::SetReferrer("r");
        trayek::Scene s = trayek::SceneManager::CreateScene("First");
        abc& a = trayek::GameObject::Create("Classifier", s).AddComponent<abc>();
        fresh.Step(0.02f);
        a.CheckMyUser();
        for (int i = 0; i < 500; ++i) fresh.Step(0.02f);
        EXPECT_EQ(Admanager::NetworksStarted(), c.started);
        EXPECT_EQ(lines.Contains("getData Else: 7"), c.elseLine);
        if (!c.started) {
            // 500 frames are 10 s, about 30 asks at three a second; 27 leaves room for one round
            // that is not complete.
            EXPECT_GE(DeviceComponent::Asked(), 27) << "three asks a second, for ever";
        }
        trayek::StoreDatabase::Close();
    }
}

}  // namespace
