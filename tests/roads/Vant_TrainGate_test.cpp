// The railway crossing: its warning, closing and opening times, the train's run, the rewarded
// skip in every phase, and the skip reaching the right crossing when two maps hold one each.
#include "roads/Vant_TrainGate.h"
#include "RoadsFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "roads/Vant_AdOffer.h"
#include "services/AdOrchestration.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <optional>

using namespace trayek;

namespace {

// A crossing on the z axis: the track runs along x from -100 (left) to +100 (right), the
// checkpoints 20 beyond the road on either side, the last cart 16 behind the engine.
struct Crossing {
    // Plain pointers to objects owned by their scene. They are valid only while that scene is
    // loaded, so a test must not use them after unloading it.
    Vant_TrainGate* gate = nullptr;
    Vant_AdOffer* offer = nullptr;
    GameObject* train = nullptr;
    std::vector<GameObject*> blockers;
};

// Keeps the kind of the rewarded request, as an ad would while it shows.
struct RecordAds : AdOrchestration {
    std::string pending;
    void ShowInterstitial() override {}
    // Nothing is shown and nothing is granted here. A test plays the end of the ad itself by
    // dispatching the stored kind.
    void ShowRewardAd(std::string_view kind) override { pending = kind; }
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    bool AppOpenAllowed() const override { return false; }
    bool AppOpenAdLoaded() const override { return false; }
    void ShowAppOpenAd() override {}
    const std::string& PendingReward() const override { return pending; }
};

struct TrainGateTest : roads_test::RoadsTest {
    std::vector<std::string> heard;  // traffic offers raised and withdrawn
    RecordAds ads;

    void TearDown() override {
        // The global ad service points at a member of this fixture, so it is cleared before the
        // base teardown and before the member goes away.
        AdOrchestration::Set(nullptr);
        RoadsTest::TearDown();
    }

    void SetUp() override {
        RoadsTest::SetUp();
        AdOrchestration::Set(&ads);
        // A withdrawn offer is noted as "end:" followed by its text, which lets a test check which
        // offer was taken back.
        Vant_GameManager::OnTrafficEnd.Add(Delegate<std::string>::Bind(
            this, 7, [this](std::string text) { heard.push_back("end:" + text); }));
    }

    static GameObject& Marker(const std::string& name, GameObject& parent, const glm::vec3& at, Scene s) {
        GameObject& g = GameObject::Create(name, s);
        // The parent comes first and the world position is not kept, so the position given next is
        // relative to the crossing or to the train.
        g.transform().SetParent(&parent.transform(), false);
        g.transform().SetLocalPosition(at);
        return g;
    }

    Crossing Make(const std::string& name, glm::vec3 at, Scene s, int animators = 2) {
        Crossing c;
        GameObject& root = GameObject::Create(name, s);
        // The crossing is assembled while inactive, so the gate starts with its ends, train,
        // blockers and arms already assigned.
        root.SetActive(false);
        root.transform().SetPosition(at);
        c.gate = &root.AddComponent<Vant_TrainGate>();
        c.gate->speed = 20;
        c.gate->rightSide = Ref<Transform>(&Marker("right end", root, {100, 0, 0}, s).transform());
        c.gate->leftSide = Ref<Transform>(&Marker("left end", root, {-100, 0, 0}, s).transform());
        c.gate->rightPos = Ref<Transform>(&Marker("right check", root, {20, 0, 0}, s).transform());
        c.gate->leftPos = Ref<Transform>(&Marker("left check", root, {-20, 0, 0}, s).transform());
        c.train = &Marker("train", root, {0, 0, 0}, s);
        c.train->SetActive(false);
        c.gate->train = Ref<GameObject>(c.train);
        GameObject& cart = Marker("last cart", *c.train, {0, 0, -16}, s);
        c.gate->lastCart = Ref<Transform>(&cart.transform());
        // The two blockers stand at x = -2 and x = 2, at a height of 10.
        for (int i = 0; i < 2; ++i) {
            GameObject& b = Marker("blocker", root, {float(i) * 4 - 2, 10, 0}, s);
            c.blockers.push_back(&b);
            c.gate->gate.push_back(Ref<GameObject>(&b));
        }
        auto arm = AnimatorController::Find("CrossingArm");
        // The number of arms is separate from the number of blockers, so a test can hand the gate
        // a list that is too short.
        for (int i = 0; i < animators; ++i) {
            Animator& a = Marker("arm", root, {0, 1, 0}, s).AddComponent<Animator>();
            a.SetController(arm);
            c.gate->posAnim.push_back(Ref<Animator>(&a));
        }
        AudioSource& bell = root.AddComponent<AudioSource>();
        bell.clip = "Train_Bell";
        bell.playOnAwake = false;
        c.gate->warningSignal = Ref<AudioSource>(&bell);
        Vant_AdOffer& offer = MakeZone<Vant_AdOffer>(name + " queue", at + glm::vec3(0, 0, -30));
        offer.text = {"REMOVE THE TRAIN", "HAPUS KERETA"};
        offer.checkIteration = 1;
        // The offer is raised by the zone's own stop event, so a bus waiting in the queue triggers
        // it without help from the test.
        offer.OnBusStop.AddListener(&offer, &Vant_AdOffer::OfferVideoAd);
        offer.gameObject().SetActive(true);
        c.offer = &offer;
        c.gate->adOffer = Ref<Vant_AdOffer>(&offer);
        root.SetActive(true);
        engine.Step(kDt);
        return c;
    }

    // The heights are compared exactly: a blocker has to be set to the constant, not merely come
    // near it. Down and Up are both false when the blockers differ or are in between.
    static bool Down(const Crossing& c) {
        for (GameObject* b : c.blockers)
            if (b->transform().localPosition().y != Vant_TrainGate::kClosedHeight) return false;
        return true;
    }
    static bool Up(const Crossing& c) {
        for (GameObject* b : c.blockers)
            if (b->transform().localPosition().y != Vant_TrainGate::kOpenHeight) return false;
        return true;
    }
};

TEST_F(TrainGateTest, TheTrainMoves17SecondsAfterItIsSentAndTheGatesRiseASecondAfterTheLastCartIsNear) {
    Crossing c = Make("Crossing", {0, 0, 200}, scene);
    c.gate->SetTrain();
    // The start is read after SetTrain, because that call puts the train at one end of the track.
    const glm::vec3 start = c.train->transform().position();
    EXPECT_TRUE(c.train->activeSelf());
    EXPECT_EQ(Plays("Train_Bell"), 1);
    Run(1.9f);
    EXPECT_TRUE(Up(c)) << "the blockers wait for the 2 s warning";
    Run(0.2f);
    EXPECT_TRUE(Down(c));
    // The runs so far add up to 16.9 s, and the next one crosses the 17 s mark at 17.1 s. The
    // comparison is exact, so the train may not creep while it waits.
    Run(14.8f);
    EXPECT_EQ(c.train->transform().position(), start) << "still waiting at 16.9 s";
    EXPECT_FALSE(c.gate->isProcess);
    Run(0.2f);
    EXPECT_TRUE(c.gate->isProcess);
    EXPECT_NE(c.train->transform().position(), start);

    // The train runs to the far end; the moment its last cart comes within 10 of the checkpoint
    // the opening starts, and the blockers rise one second later.
    std::optional<float> near;
    // The track is 200 long and the speed 20, so the run takes about 10 s and 12 s covers it to
    // the end.
    Run(12, [&] {
        // Only the first frame within range is stored. Later frames would otherwise push the
        // moment on and the one-second wait with it. The check stops at 0.95 s, which leaves room
        // for frame length.
        if (!near && glm::distance(c.gate->lastCart->position(), c.gate->targetPos) < 10) near = Time::time();
        if (near && Time::time() < *near + 0.95f) {
            EXPECT_TRUE(Down(c)) << "at " << Time::time() - *near;
        }
    });
    // If the last cart never came near, the checks inside the callback would have been skipped
    // without failing, so this makes that a failure.
    ASSERT_TRUE(near.has_value());
    EXPECT_TRUE(Up(c));
    EXPECT_FALSE(c.train->activeSelf()) << "the train left at the end of its run";
    EXPECT_FALSE(c.gate->isProcess);
    EXPECT_FALSE(c.gate->warningSignal->isPlaying());
}

TEST_F(TrainGateTest, SkipTrainOpensInEveryPhaseAndTheOfferStaysQuietUntilTheNextEntry) {
    struct Case {
        const char* name;
        // The blockers close at 2 s and the train starts at 17 s, so 1, 8 and 19 fall in the
        // warning, the closed wait and the run.
        float after;  // seconds after SetTrain; negative: no train was sent
    } cases[] = {{"idle", -1}, {"warning", 1}, {"closed", 8}, {"running", 19}};
    float z = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Earlier crossings stay in the scene, so each new one is placed 400 units further on,
        // clear of the others.
        Crossing c = Make(std::string("Crossing ") + k.name, {0, 0, z += 400}, scene);
        Enter(*c.offer, Body("Vehicle"));
        if (k.after >= 0) {
            c.gate->SetTrain();
            Run(k.after);
        }
        // Whatever was heard while the sequence ran is dropped, so the one entry expected below
        // comes from the skip.
        heard.clear();
        c.gate->SkipTrain();
        EXPECT_FALSE(c.train->activeSelf());
        EXPECT_FALSE(c.gate->isProcess);
        EXPECT_FALSE(c.offer->canOffer);
        EXPECT_EQ(heard, std::vector<std::string>{"end:REMOVE THE TRAIN"});
        Run(0.9f);
        // In the idle and warning cases the blockers never came down, so the check for a delayed
        // rise applies only from 2 s on.
        EXPECT_FALSE(Up(c) && k.after >= 2) << "the blockers rise a second after the skip";
        Run(0.2f);
        EXPECT_TRUE(Up(c));
        // The skipped sequence never comes back: no train and no blockers dropping later.
        Run(20);
        EXPECT_TRUE(Up(c));
        EXPECT_FALSE(c.train->activeSelf());
        // The vehicle has not left the zone and entered again, so asking directly must not bring
        // the offer back.
        c.offer->OfferVideoAd();
        EXPECT_FALSE(c.offer->canOffer);
    }
}

TEST_F(TrainGateTest, AShortArmListDrivesWhatItHasAndTheRunStillOpens) {
    Crossing c = Make("Crossing", {0, 0, 200}, scene, 1);
    EXPECT_TRUE(log.ContainsSubstring("posAnim holds 1 controllers for 2 gates"));
    c.gate->SetTrain();
    // The wait of 17 s and a run of about 10 s end near 27 s, so 30 s covers the whole passage.
    Run(30);
    EXPECT_TRUE(Up(c));
    EXPECT_FALSE(c.train->activeSelf());
}

TEST_F(TrainGateTest, TheRewardSkipsTheCrossingWhoseOfferFiredAndAnotherOnceThatMapIsGone) {
    Scene jakarta = SceneManager::CreateScene("Jakarta");
    Scene bandung = SceneManager::CreateScene("Bandung");
    Crossing a = Make("Jakarta crossing", {0, 0, 200}, jakarta);
    Crossing b = Make("Bandung crossing", {0, 0, 1600}, bandung);
    // The crossing made last holds the shared instance. A reward that simply used it would skip
    // Bandung's train, which is what the rest of the test rules out.
    EXPECT_EQ(Vant_TrainGate::_instance.Get(), b.gate);
    a.gate->SetTrain();
    b.gate->SetTrain();
    Run(1);

    // The HUD's offer panel (the core fixture's HUD has none).
    GameObject& panel = GameObject::Create("AIRemoval", scene);
    panel.SetActive(false);
    Vant_UIManager::Instance.Get()->aiRemovalAd = Ref<GameObject>(&panel);

    // The bus waits at Jakarta's crossing: its zone's offer is the one shown and rewarded.
    Enter(*a.offer, BusBody());
    Run(0.1f);
    ASSERT_EQ(AdOrchestration::Current().PendingReward(), std::string(AdOrchestration::RemoveTheTrain))
        << "the offer carries the train's fixed kind";
    // Dispatching the recorded kind stands for the ad being watched to its end, and the dispatch
    // has to find the crossing whose offer was shown.
    ASSERT_TRUE(AdOrchestration::Dispatch(ads.pending));
    EXPECT_FALSE(a.train->activeSelf());
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(b.train->activeSelf()) << "the other map's train runs on";

    // Jakarta goes; the crossing left is Bandung's.
    Leave(*a.offer, BusBody());
    SceneManager::UnloadSceneAsync(jakarta);
    // Unloading is asynchronous, so a frame passes before the test asks which crossing is left.
    engine.Step(kDt);
    EXPECT_EQ(Vant_TrainGate::ForReward(), b.gate);
    EXPECT_TRUE(Vant_TrainGate::SkipLiveTrain());
    EXPECT_FALSE(b.train->activeSelf());
    SceneManager::UnloadSceneAsync(bandung);
    engine.Step(kDt);
    // With no crossing left there is nothing to skip: the lookup gives null and the skip reports
    // false instead of failing.
    EXPECT_EQ(Vant_TrainGate::ForReward(), nullptr);
    EXPECT_FALSE(Vant_TrainGate::SkipLiveTrain());
}

TEST_F(TrainGateTest, TheTrainStartsFromTheRightSixTimesInTen) {
    Crossing c = Make("Crossing", {0, 0, 200}, scene);
    int right = 0;
    for (int i = 0; i < 200; ++i) {
        // Each call picks a side again and places the train at once, so no frames are needed
        // between calls. The crossing is at x = 0, so a positive x means the right end.
        c.gate->SetTrain();
        if (c.train->transform().position().x > 0) ++right;
    }
    // Six in ten of 200 is 120. The standard deviation is about 7, so the tolerance of 25 is over
    // three times the usual scatter.
    EXPECT_NEAR(right, 120, 25);
}

}  // namespace
