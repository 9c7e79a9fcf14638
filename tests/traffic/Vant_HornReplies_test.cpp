// Answers to the player's musical horn in the driving scene: an AI bus within hearing replies a
// second after each horn with one of its tunes, and a roadside group that calls for the horn
// cheers once and adds to the trip's horn bonus.
#include "core/DrivingSceneFixture.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "traffic/Vant_Artificial_Hoonka.h"
#include "traffic/Vant_HoonkaGroup.h"

#include <gtest/gtest.h>

using namespace trayek;
using core_test::DrivingSceneTest;

namespace {

// The trace's lines of the horn's answers.
std::vector<std::string> traced;

struct HornRepliesTest : DrivingSceneTest {
    void SetUp() override {
        traced.clear();
        GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void*) {
                if (kind == "hornAnswer" || kind == "hornReply")
                    traced.push_back(std::string(kind) + " " + data.dump());
            },
            nullptr);
        Load();
        Spawn();
    }
    void TearDown() override { GameTrace::SetSink(nullptr, nullptr); }
    Vant_Artificial_Hoonka& AIBus(const glm::vec3& at, std::vector<std::string> tunes = {"Hoonka-3"}) {
        GameObject& g = GameObject::Create("AIBus", scene);
        g.SetActive(false);
        g.transform().SetPosition(at);
        AudioSource& a = g.AddComponent<AudioSource>();
        a.playOnAwake = false;
        Vant_Artificial_Hoonka& h = g.AddComponent<Vant_Artificial_Hoonka>();
        h.hoonka = std::move(tunes);
        h.range = 30;
        g.SetActive(true);
        return h;
    }
    Vant_HoonkaGroup& Group() {
        GameObject& g = GameObject::Create("Group", scene);
        g.SetActive(false);
        g.transform().SetPosition({50, 0, 0});
        GameObject& kid = GameObject::Create("Kid", scene);
        kid.transform().SetParent(&g.transform(), false);
        Vant_HoonkaGroup& group = g.AddComponent<Vant_HoonkaGroup>();
        group.figures = {Ref<Transform>(&kid.transform())};
        g.SetActive(true);
        return group;
    }
    void Wait(float seconds) {
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) engine.Step(kDt);
    }
};

TEST_F(HornRepliesTest, AnAIBusInRangeRepliesASecondAfterEachHornAndOneOutOfRangeDoesNot) {
    Vant_Artificial_Hoonka& near = AIBus({0, 0, 20}, {"Hoonka-3"});
    Vant_Artificial_Hoonka& far = AIBus({0, 0, 200}, {"Hoonka-6"});
    engine.Step(kDt);
    EXPECT_TRUE(near.listening());
    EXPECT_FALSE(far.listening());

    // Three quick horns: three replies, each a second after its horn, on the one source.
    for (int i = 0; i < 3; ++i) {
        bus->Hoonka1On();
        Wait(0.2f);
    }
    Wait(0.3f);  // 0.9 s after the first horn
    EXPECT_EQ(near.replies(), 0);
    Wait(0.2f);
    EXPECT_EQ(near.replies(), 1);
    Wait(0.4f);
    EXPECT_EQ(near.replies(), 3);
    EXPECT_EQ(Plays("Hoonka-3"), 3);
    EXPECT_EQ(far.replies(), 0);
    EXPECT_EQ(Plays("Hoonka-6"), 0);
    EXPECT_EQ(traced, std::vector<std::string>(3, R"(hornReply {"bus":"AIBus","tune":"Hoonka-3"})"))
        << "each reply reaches the trace";

    // An inactive bus (pooled, unloaded) stops listening; back again it listens afresh.
    near.gameObject().SetActive(false);
    EXPECT_FALSE(near.listening());
    bus->Hoonka1On();
    Wait(1.5f);
    EXPECT_EQ(Plays("Hoonka-3"), 3);
    near.gameObject().SetActive(true);
    engine.Step(kDt);
    bus->Hoonka1On();
    Wait(1.2f);
    EXPECT_EQ(near.replies(), 1);
}

TEST_F(HornRepliesTest, ABusWithoutTunesPlaysNothingAndSaysWhy) {
    Vant_Artificial_Hoonka& mute = AIBus({0, 0, 10}, {});
    engine.Step(kDt);
    LogCapture log;
    bus->Hoonka1On();
    Wait(1.2f);
    EXPECT_EQ(mute.replies(), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("no horn tunes"), std::string::npos) << log.Errors()[0];
}

// The replies are the AI buses' own sounds: letting go of the player's horn, or turning the
// player's horns down, leaves a reply playing as it was.
TEST_F(HornRepliesTest, StoppingOrTurningDownThePlayersHornLeavesAReplyAlone) {
    GameObject* prefab = TemplateRef("AIBus").Get();
    ASSERT_NE(prefab, nullptr);
    const std::vector<std::string> tunes = prefab->GetComponent<Vant_Artificial_Hoonka>()->hoonka;
    ASSERT_FALSE(tunes.empty());
    Vant_Artificial_Hoonka& near = AIBus({0, 0, 20}, tunes);
    engine.Step(kDt);
    bus->Hoonka1On();
    Wait(1.1f);
    ASSERT_EQ(near.replies(), 1);
    AudioSource& reply = *near.GetComponent<AudioSource>();
    ASSERT_TRUE(reply.isPlaying());
    const float loud = reply.EffectiveVolume();
    ASSERT_GT(loud, 0);

    bus->Hoonka1On();
    bus->stop_horn();
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(AudioManager::IsPlaying("Hoonka-" + std::to_string(i))) << "the player's horn stops";
    EXPECT_TRUE(reply.isPlaying()) << "the reply plays on";
    AudioManager::SetCategoryVolume("Hoonka", 0);
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(reply.EffectiveVolume(), loud) << "the player's horn volume is not the reply's";
    AudioManager::SetCategoryVolume("Hoonka", 1);
}

TEST_F(HornRepliesTest, ACallingGroupCheersOnceAndPaysAtTheResult) {
    Vant_HoonkaGroup& group = Group();
    engine.Step(kDt);
    const int before = Vant_BusElementAssistant::HoonkaCount();

    bus->Hoonka1On();  // not calling yet: ignored
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), before);

    group.Activate();
    EXPECT_TRUE(group.isActive);
    bus->Hoonka1On();
    bus->Hoonka2On();
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), before + 1);
    EXPECT_EQ(Plays("Bocah_Cheer"), 1);
    EXPECT_FALSE(group.isActive);
    EXPECT_TRUE(group.cheering());

    // Calling again after the reward changes nothing: one reward per group.
    group.Boo();
    group.Activate();
    bus->Hoonka1On();
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), before + 1);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaBonus(), (before + 1) * Vant_TripTotal::HOONKA_FARE);
    EXPECT_EQ(Vant_BusElementAssistant::TripTotal().hoonkaBonus, (before + 1) * 100);
    EXPECT_EQ(traced, std::vector<std::string>{"hornAnswer {\"group\":\"Group\",\"score\":" +
                                               std::to_string(before + 1) + "}"})
        << "the answer reaches the trace, once";

    // The children jump while they cheer and stand again afterwards.
    Transform& kid = *group.figures[0];
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        engine.Step(kDt);
        highest = std::max(highest, kid.localPosition().y);
    }
    EXPECT_GT(highest, 0.2f);
    Wait(3.5f);
    EXPECT_FLOAT_EQ(kid.localPosition().y, 0);

    // Unloaded and loaded again, the group may reward once more.
    group.gameObject().SetActive(false);
    group.gameObject().SetActive(true);
    group.Activate();
    bus->Hoonka1On();
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), before + 2);
}

// The roadside children with their real figures: they call for the horn (one arm waving, bobbing)
// while the bus is near, cheer (both arms, high hops) when it plays, and calm down afterwards or
// when the bus leaves without playing it.
TEST_F(HornRepliesTest, CallingChildrenWaveUntilTheHornThenCheerAndCalmDown) {
    GameObject& g = GameObject::Create("Group", scene);
    g.SetActive(false);
    g.transform().SetPosition({50, 0, 0});
    GameObject* kid = TemplateLibrary::Instantiate("Bocah0", {0, 0, 0}, Mathf::Identity);
    ASSERT_NE(kid, nullptr);
    kid->transform().SetParent(&g.transform(), false);
    Vant_HoonkaGroup& group = g.AddComponent<Vant_HoonkaGroup>();
    group.figures = {Ref<Transform>(&kid->transform())};
    g.SetActive(true);
    Animator& anim = *kid->GetComponent<Animator>();
    // The state the figure plays and its highest hop over `seconds`.
    auto watch = [&](float seconds) {
        float highest = 0;
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) {
            engine.Step(kDt);
            highest = std::max(highest, kid->transform().localPosition().y);
        }
        return std::pair{anim.GetCurrentAnimatorStateInfo().name, highest};
    };

    EXPECT_EQ(watch(1).first, "Idle") << "no bus near: the children stand";
    group.Activate();
    auto [calling, callHop] = watch(1.5f);
    EXPECT_EQ(calling, "Call");
    EXPECT_TRUE(group.calling());
    EXPECT_GT(callHop, 0.06f) << "they bob while they call";
    EXPECT_LT(callHop, 0.2f);

    bus->Hoonka1On();
    auto [cheering, cheerHop] = watch(1);
    EXPECT_EQ(cheering, "Cheer");
    EXPECT_GT(cheerHop, callHop) << "cheering, they jump higher than they bobbed";
    auto [after, afterHop] = watch(group.cheerTime + 1);
    EXPECT_EQ(after, "Idle") << "after cheering they calm down";
    EXPECT_FLOAT_EQ(kid->transform().localPosition().y, 0);

    // A group whose bus drives by without the horn stops calling.
    g.SetActive(false);
    g.SetActive(true);
    group.Activate();
    EXPECT_EQ(watch(1).first, "Call");
    group.Boo();
    EXPECT_EQ(watch(1).first, "Idle");
    EXPECT_FLOAT_EQ(kid->transform().localPosition().y, 0);
}

}  // namespace
