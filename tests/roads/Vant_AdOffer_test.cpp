// The queue offer zone: when it may offer, one offer (and one rewarded ad) per stay of the waiting
// bus however traffic comes and goes, and the text in the player's language with the fixed reward
// kind.
#include "roads/Vant_AdOffer.h"
#include "RoadsFixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdOrchestration.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace trayek;

namespace {

// An offer zone whose bus is in the gear the test sets.
class GearOffer : public Vant_AdOffer {
public:
    int gear = 0;

protected:
    std::optional<int> BusGear() const override { return gear; }
};

}  // namespace

REGISTER_COMPONENT(GearOffer, Vant_AdOffer);

namespace {

// Keeps the kind of the rewarded request, as an ad would while it shows.
struct RecordAds : AdOrchestration {
    std::string pending;
    int asked = 0;
    void ShowInterstitial() override {}
    void ShowRewardAd(std::string_view kind) override {
        pending = kind;
        ++asked;
    }
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    bool AppOpenAllowed() const override { return false; }
    bool AppOpenAdLoaded() const override { return false; }
    void ShowAppOpenAd() override {}
    const std::string& PendingReward() const override { return pending; }
};

struct AdOfferTest : roads_test::RoadsTest {
    RecordAds ads;
    std::vector<std::string> heard;
    GearOffer* offer = nullptr;

    void SetUp() override {
        RoadsTest::SetUp();
        AdOrchestration::Set(&ads);
        Vant_GameManager::OnTrafficStuck.Add(
            Delegate<std::string>::Bind(this, 1, [this](std::string t) { heard.push_back("stuck:" + t); }));
        Vant_GameManager::OnTrafficEnd.Add(
            Delegate<std::string>::Bind(this, 2, [this](std::string t) { heard.push_back("end:" + t); }));
        offer = &MakeZone<GearOffer>("Queue", {0, 0, 60});
        offer->text = {"REMOVE THE QUEUE", "HAPUS ANTREAN"};
        offer->checkIteration = 1;
        offer->OnBusStop.AddListener(offer, &Vant_AdOffer::OfferVideoAd);
        offer->gameObject().SetActive(true);
        engine.Step(kDt);
    }
    void TearDown() override {
        AdOrchestration::Set(nullptr);
        RoadsTest::TearDown();
    }
    int Offers() const {
        return int(std::count_if(heard.begin(), heard.end(),
                                 [](const std::string& h) { return h.rfind("stuck:", 0) == 0; }));
    }
};

TEST_F(AdOfferTest, AnyBodyEnteringAllowsTheOfferAndAnyBodyLeavingWithdrawsIt) {
    struct Step {
        const char* what;
        std::function<void(AdOfferTest&)> act;
        bool canOffer;
    } steps[] = {
        {"an AI car enters", [](AdOfferTest& t) { Enter(*t.offer, t.Body("Vehicle")); }, true},
        {"an AI car leaves", [](AdOfferTest& t) { Leave(*t.offer, t.Body("Vehicle")); }, false},
        {"the bus enters", [](AdOfferTest& t) { Enter(*t.offer, t.BusBody()); }, true},
        {"an AI car leaves while the bus waits", [](AdOfferTest& t) { Leave(*t.offer, t.Body("Vehicle")); },
         false},
        {"the zone is told to stop offering", [](AdOfferTest& t) { t.offer->canOffer = false; }, false},
        {"the bus enters again", [](AdOfferTest& t) { Enter(*t.offer, t.BusBody()); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        heard.clear();
        s.act(*this);
        EXPECT_EQ(offer->canOffer, s.canOffer);
        const bool left = std::string(s.what).find("leaves") != std::string::npos;
        if (left) {
            EXPECT_EQ(heard, std::vector<std::string>{"end:REMOVE THE QUEUE"});
        }
        heard.clear();
        offer->OfferVideoAd();
        EXPECT_EQ(Offers(), s.canOffer ? 1 : 0);
    }
}

TEST_F(AdOfferTest, AWaitingBusIsAskedOncePerStayHoweverTrafficComesAndGoes) {
    Enter(*offer, BusBody());
    Run(0.1f);
    EXPECT_EQ(Offers(), 1) << "the standing bus is offered at once";
    EXPECT_EQ(ads.asked, 1);
    // Waiting at the red light while cars pull in and out of the queue beside the bus.
    for (int i = 0; i < 4; ++i) {
        Run(2.5f);
        Leave(*offer, Body("Vehicle"));
        Run(0.5f);
        Enter(*offer, Body("Vehicle"));
    }
    Run(3);
    EXPECT_EQ(Offers(), 1) << "a check every second must not offer again while the bus waits";
    EXPECT_EQ(ads.asked, 1) << "one rewarded ad for the whole wait";
    // Out and straight back in, across the zone's edge: still within the cooldown.
    for (int i = 0; i < 3; ++i) {
        Leave(*offer, BusBody());
        Run(0.3f);
        Enter(*offer, BusBody());
    }
    Run(5.5f);
    EXPECT_EQ(Offers(), 1);
    // A stay that begins after the cooldown is asked again, once.
    Leave(*offer, BusBody());
    Run(offer->offerCooldown);
    Enter(*offer, BusBody());
    Run(5.5f);
    EXPECT_EQ(Offers(), 2);
    EXPECT_EQ(ads.asked, 2);
    // Gone and driving away: the checks end at the first one that finds the bus too fast outside.
    Leave(*offer, BusBody());
    offer->gear = 3;
    heard.clear();
    Run(offer->offerCooldown + 5);
    EXPECT_EQ(Offers(), 0);
}

TEST_F(AdOfferTest, TheTextFollowsTheLanguageAndTheRewardKindStaysFixed) {
    struct Case {
        int language;
        const char* shown;
    } cases[] = {
        {0, "REMOVE THE QUEUE"}, {1, "HAPUS ANTREAN"}, {7, "REMOVE THE QUEUE"}, {-1, "REMOVE THE QUEUE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        PlayerPrefs::SetInt(Vant_AdOffer::kLanguageKey, c.language);
        if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) ui->HideAIRemoval();
        heard.clear();
        offer->OfferVideoAd();
        EXPECT_EQ(heard, std::vector<std::string>{std::string("stuck:") + c.shown});
        EXPECT_EQ(offer->RewardKind(), "REMOVE THE QUEUE");
        EXPECT_EQ(Vant_AdOffer::RewardKindOf(c.shown), "REMOVE THE QUEUE");
        EXPECT_EQ(AdOrchestration::Current().PendingReward(), std::string(AdOrchestration::RemoveTheQueue));
    }
}

}  // namespace
