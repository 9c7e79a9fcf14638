// Timed sequences, delayed and repeating calls, the game clock and the random rules.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// Timer's methods write what they did, often with the game time in milliseconds, and the tests
// step the engine and compare the list, which checks order and moment together. Sequences are
// started directly or by name, delayed calls by name through the registrations below. The list is
// global and outlives a test, so the TimingTest fixture empties it before each one.
std::vector<std::string> log_;

class Timer : public Component {
public:
    // Adding 0.5 rounds to the nearest millisecond: 0.4375 s is 437.5 and is logged as 438.
    // Virtual, so a delayed call registered on Timer still reaches a subclass's version.
    virtual void Ping() { log_.push_back("Ping@" + std::to_string(int(Time::time() * 1000 + 0.5f))); }
    void Tick() { log_.push_back("Tick@" + std::to_string(int(Time::time() * 1000 + 0.5f))); }
    Routine Waits(float s) {
        log_.push_back("begin");
        co_await Wait(s);
        log_.push_back("after@" + std::to_string(int(Time::time() * 1000 + 0.5f)));
    }
    // The frame numbers show that NextFrame crosses into another frame while EndOfFrame stays in
    // the same one: f0, f1, eof1.
    Routine Frames() {
        log_.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log_.push_back("f" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log_.push_back("eof" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        log_.push_back("child");
        co_await Wait(0.1f);
        log_.push_back("child done");
    }
    Routine Parent() {
        log_.push_back("parent");
        // Runs the child up to its own wait at once, and goes on only when the child has ended.
        co_await Child();
        log_.push_back("parent done");
    }
    Routine Named() {
        log_.push_back("named");
        co_return;
    }
};
class LateTimer : public Timer {
public:
    void Ping() override { log_.push_back("LatePing"); }
};

// Names used with Invoke and StartCoroutine are looked up here; one that is not registered, such
// as "Nope", ends in a logged error.
REGISTER_COMPONENT(Timer, Component)
    .Operation("Ping", &Timer::Ping)
    .Operation("Tick", &Timer::Tick)
    .Sequence("Named", &Timer::Named);
// Adds no names of its own; Ping and Tick are found through the base type.
REGISTER_COMPONENT(LateTimer, Timer);

// Frame steps of 1/32 s keep the clock exact, so times can be compared to the millisecond.
constexpr float kDt = 1.0f / 32.0f;

// Members are built in this order, and each needs the one before: the scene needs a running
// engine, the timer needs the scene.
struct TimingTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    Timer& timer = GameObject::Create("t", scene).AddComponent<Timer>();
    TimingTest() { log_.clear(); }
};

}  // namespace

TEST_F(TimingTest, SequenceRunsToItsFirstWaitAtOnceAndResumesOnGameTime) {
    timer.StartCoroutine(timer.Waits(0.5f));
    EXPECT_EQ(log_, (std::vector<std::string>{"begin"}));
    // 15 frames make 0.46875 s, just short of the wait; the 16th reaches 0.5 s exactly.
    engine.RunFrames(15, kDt);
    EXPECT_EQ(log_.size(), 1u);
    engine.Step(kDt);
    EXPECT_EQ(log_.back(), "after@500");
}

TEST_F(TimingTest, WaitsFollowTheTimeScale) {
    Time::SetTimeScale(0.01f);
    // At a scale of 0.01 this wait lasts 3 real seconds, between the 2.9 and 3.1 checked below.
    timer.StartCoroutine(timer.Waits(0.03f));
    engine.Run(2.9f, kDt);  // 2.9 real seconds: 0.029 game seconds
    EXPECT_EQ(log_.size(), 1u);
    engine.Run(0.2f, kDt);
    EXPECT_EQ(log_.size(), 2u);

    log_.clear();
    Time::SetTimeScale(0);
    bool flag = false;
    // The closure is a temporary that is gone once this statement ends, while the sequence is
    // still waiting. The predicate takes its reference to flag before that, and log_ is global; a
    // capture read after the wait would dangle.
    timer.StartCoroutine([&]() -> Routine {
        co_await Until([&] { return flag; });
        log_.push_back("until");
    }());
    engine.RunFrames(3);
    EXPECT_TRUE(log_.empty());
    flag = true;
    engine.Step(0.02f);  // polled every frame even when the clock stands still
    EXPECT_EQ(log_, (std::vector<std::string>{"until"}));
}

TEST_F(TimingTest, FrameWaitsAndChildSequences) {
    timer.StartCoroutine(timer.Frames());
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(log_, (std::vector<std::string>{"f0", "f1", "eof1"}));

    log_.clear();
    timer.StartCoroutine(timer.Parent());
    EXPECT_EQ(log_, (std::vector<std::string>{"parent", "child"}));
    engine.Run(0.2f, kDt);
    EXPECT_EQ(log_, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(TimingTest, SequencesStopWhenTheirObjectBecomesInactiveOrIsDestroyed) {
    timer.StartCoroutine(timer.Waits(0.1f));
    timer.gameObject().SetActive(false);
    engine.Run(0.3f, kDt);
    // Reactivating does not revive the sequence: deactivation ended it for good.
    timer.gameObject().SetActive(true);
    engine.Run(0.3f, kDt);
    EXPECT_EQ(log_, (std::vector<std::string>{"begin"}));

    Coroutine c = timer.StartCoroutine(timer.Waits(0.1f));
    timer.StopCoroutine(c);
    engine.Run(0.3f, kDt);
    // The log is not cleared in this test, so each new start adds just its "begin".
    EXPECT_EQ(log_.size(), 2u);

    timer.StartCoroutine(timer.Waits(0.1f));
    Destroy(&timer.gameObject());
    engine.Run(0.3f, kDt);
    EXPECT_EQ(log_.size(), 3u);  // only its "begin"
}

TEST_F(TimingTest, SequenceStartedByName) {
    timer.StartCoroutine("Named");
    EXPECT_EQ(log_, (std::vector<std::string>{"named"}));
    LogCapture cap;
    timer.StartCoroutine("Missing");
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(TimingTest, DelayedCallsByName) {
    timer.Invoke("Ping", 0.125f);
    timer.Invoke("Ping", 0.25f);  // several pending under one name
    EXPECT_TRUE(timer.IsInvoking("Ping"));
    engine.RunFrames(10, kDt);
    EXPECT_EQ(log_, (std::vector<std::string>{"Ping@125", "Ping@250"}));
    EXPECT_FALSE(timer.IsInvoking());

    log_.clear();
    timer.Invoke("Ping", 0.125f);
    timer.Invoke("Tick", 0.125f);
    timer.CancelInvoke("Ping");
    // The clock already stands at 0.3125 s, so Tick comes due at 0.4375 s.
    engine.RunFrames(10, kDt);
    EXPECT_EQ(log_, (std::vector<std::string>{"Tick@438"}));
}

TEST_F(TimingTest, DelayedCallsReachOverridesAndSurviveDeactivationButRepeatsStop) {
    LateTimer& late = GameObject::Create("late", scene).AddComponent<LateTimer>();
    late.Invoke("Ping", 0.125f);
    // Due at 62.5, 187.5 and 312.5 ms, the last falling exactly on the tenth frame.
    late.InvokeRepeating("Tick", 0.0625f, 0.125f);
    engine.RunFrames(10, kDt);  // up to 0.3125 s
    EXPECT_EQ(log_, (std::vector<std::string>{"Tick@63", "LatePing", "Tick@188", "Tick@313"}));

    log_.clear();
    late.Invoke("Ping", 0.125f);
    // Stops the repeating Tick but leaves the single pending Ping to fire.
    late.gameObject().SetActive(false);
    engine.Run(0.5f, kDt);
    EXPECT_EQ(log_, (std::vector<std::string>{"LatePing"}));
}

TEST_F(TimingTest, DelayedCallOfAnUnknownNameLogsAnError) {
    LogCapture cap;
    timer.Invoke("Nope", 0);
    engine.Step(0.02f);
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(TimingTest, FixedStepsFollowTheAccumulator) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto& c = GameObject::Create("c", scene).AddComponent<Counter>();
    // Half a frame, so 32 frames give 64 steps. At half time scale each frame brings one step,
    // adding 32 to make 96.
    Time::SetFixedDeltaTime(1.0f / 64.0f);
    engine.RunFrames(32, kDt);
    EXPECT_EQ(c.fixed, 64);
    Time::SetTimeScale(0.5f);
    engine.RunFrames(32, kDt);
    EXPECT_EQ(c.fixed, 96);
}

TEST(RandomRules, RangesFollowTheGameRules) {
    Engine engine(42);
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        // The first bound is included and the second left out in both directions: 2, 3, 4 above
        // and 5, 4, 3 here.
        int w = Random::Range(5, 2);  // a > b: in (b, a]
        ASSERT_GT(w, 2);
        ASSERT_LE(w, 5);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Equal bounds leave no range to draw from, and give the bound itself.
    EXPECT_EQ(Random::Range(7, 7), 7);
    Random::InitState(9);
    int a = Random::Range(0, 1000);
    Random::InitState(9);
    EXPECT_EQ(Random::Range(0, 1000), a);
}
