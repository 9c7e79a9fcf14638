// Animators: parameter-driven transitions, triggers, exit times, playback time under speeds and the
// time scale, cross-fades, tracks that move child objects and key-frame events.
#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// Frame steps of 1/32 s keep the clock exact.
constexpr float kDt = 1.0f / 32.0f;

// Filled by Tick and compared as a whole, so order, argument and frame number are all checked. It
// is global and outlives a test, which is why the fixture empties it.
std::vector<std::string> ticks;

// Receives the key-frame events. It must sit on the animator's own object, and its operation is
// reached by its registered name, not by a direct call.
class KeyFrameTarget : public Component {
public:
    void Tick(int side) {
        ticks.push_back("Tick " + std::to_string(side) + " @" + std::to_string(Time::frameCount()));
    }
};
// The string "Tick" is what the events in the strobe test refer to; the two must stay the same.
REGISTER_COMPONENT(KeyFrameTarget, Component).Operation("Tick", &KeyFrameTarget::Tick);

using Cond = AnimatorController::Condition;
using Mode = AnimatorController::ConditionMode;

// Builds one state per kind of condition, so the name of the state reached tells which rule fired.
// No transition has an exit time, so only parameters move the animator.
std::shared_ptr<AnimatorController> ParameterRules() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Rules";
    c->AddFloat("f");
    c->AddInt("i");
    c->AddBool("b");
    c->AddTrigger("t");
    // Idle comes first because the animator starts in the first state added; the test on becoming
    // inactive relies on that.
    for (const char* s : {"Idle", "FloatAbove", "FloatBelow", "IntIs2", "IntAbove5", "IntBelowMinus3",
                          "IntNot0", "BoolOn", "Triggered"})
        c->AddState(s, 1, true);
    auto to = [&](const char* state, Cond cond) {
        c->AddTransition("Idle", state).conditions.push_back(cond);
    };
    // Greater and Less are strict: 0.6 passes this rule and 0.5 does not.
    to("FloatAbove", {"f", Mode::Greater, 0.5f});
    to("FloatBelow", {"f", Mode::Less, -0.5f});
    to("IntIs2", {"i", Mode::Equals, 2});
    to("IntAbove5", {"i", Mode::Greater, 5});
    to("IntBelowMinus3", {"i", Mode::Less, -3});
    to("BoolOn", {"b", Mode::If});
    to("Triggered", {"t", Mode::If});
    // This is the way back out of BoolOn, taken once b is false again.
    c->AddTransition("BoolOn", "Idle").conditions.push_back({"b", Mode::IfNot});
    // The int "not" rule only from its own start state, so it does not shadow the rows above.
    c->AddState("IntStart", 1, true);
    // With i at 0 the animator stays in IntStart, and at 1 it leaves. From Idle the same rule
    // would also hold for 2, 6 and -4, which other rows use.
    c->AddTransition("IntStart", "IntNot0").conditions.push_back({"i", Mode::NotEqual, 0});
    return c;
}

// Gives each test a running engine and one object with an animator. Members are built in the order
// written, so the engine has to stay first: the scene, the object and the component are made
// inside it. A test builds a controller, hands it to Use, then plays and steps.
struct AnimatorTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& gate = GameObject::Create("Gate", scene);
    Animator& anim = gate.AddComponent<Animator>();
    AnimatorTest() { ticks.clear(); }

    // The animator holds only the controller's name, so the controller has to be registered before
    // the name can be resolved. A failed ASSERT here leaves this helper but not the calling test.
    void Use(std::shared_ptr<AnimatorController> c) {
        ASSERT_TRUE(AnimatorController::Register(c));
        anim.controller = c->name;
    }
    // During a cross-fade this still names the state being left.
    std::string State() { return anim.GetCurrentAnimatorStateInfo(0).name; }
};

}  // namespace

// The rows share one animator. Each starts from the same reset, changes what it needs and gets a
// single frame to react.
TEST_F(AnimatorTest, ParameterConditionsChooseTheTransition) {
    struct Row {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    const Row rows[] = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"float above its threshold", [](Animator& a) { a.SetFloat("f", 0.6f); }, "FloatAbove"},
        {"float at its threshold is not above", [](Animator& a) { a.SetFloat("f", 0.5f); }, "Idle"},
        {"float below", [](Animator& a) { a.SetFloat("f", -0.6f); }, "FloatBelow"},
        {"int equal", [](Animator& a) { a.SetInteger("i", 2); }, "IntIs2"},
        {"int above", [](Animator& a) { a.SetInteger("i", 6); }, "IntAbove5"},
        {"int at its threshold", [](Animator& a) { a.SetInteger("i", 5); }, "Idle"},
        {"int below", [](Animator& a) { a.SetInteger("i", -4); }, "IntBelowMinus3"},
        {"int not equal", [](Animator& a) { a.Play("IntStart"), a.SetInteger("i", 1); }, "IntNot0"},
        {"int equal to the not-equal value", [](Animator& a) { a.Play("IntStart"); }, "IntStart"},
        {"bool set", [](Animator& a) { a.SetBool("b", true); }, "BoolOn"},
        {"trigger set", [](Animator& a) { a.SetTrigger("t"); }, "Triggered"},
        {"trigger set and reset", [](Animator& a) { a.SetTrigger("t"), a.ResetTrigger("t"); }, "Idle"},
    };
    Use(ParameterRules());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts back the state and all four parameters; a value left by the row before could fire
        // its transition again. It must come before row.set, because two rows move on to IntStart
        // themselves.
        anim.Play("Idle");
        anim.SetFloat("f", 0);
        anim.SetInteger("i", 0);
        anim.SetBool("b", false);
        anim.ResetTrigger("t");
        row.set(anim);
        // One frame is enough, as these transitions have no blend and the target is the current
        // state at once.
        engine.Step(kDt);
        EXPECT_EQ(State(), row.expected);
    }
    // A bool condition on false brings it back.
    anim.Play("Idle");
    // Two frames are needed: the first enters BoolOn, the second leaves it after b is cleared.
    anim.SetBool("b", true);
    engine.Step(kDt);
    anim.SetBool("b", false);
    engine.Step(kDt);
    EXPECT_EQ(State(), "Idle");
}

// A trigger that no transition can use stays set, and the first transition that uses it clears it.
TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Jump";
    c->AddTrigger("Jump");
    c->AddState("Idle", 1, true);
    // At 0.25 s and 1/32 s a frame, a jump lasts 8 frames.
    c->AddState("Jump", 0.25f);
    c->AddTransition("Idle", "Jump").conditions.push_back({"Jump", Mode::If});
    // With no exit time given, this transition waits for the end of Jump and needs no condition.
    c->AddTransition("Jump", "Idle").hasExitTime = true;
    Use(c);

    anim.Play("Jump");
    anim.SetTrigger("Jump");  // no transition from Jump uses it: it waits
    engine.Step(kDt);
    EXPECT_EQ(State(), "Jump");
    // A trigger can be read with GetBool, which shows whether it is still waiting.
    EXPECT_TRUE(anim.GetBool("Jump"));
    engine.RunFrames(8, kDt);  // Jump ends, Idle sees the trigger at once
    EXPECT_EQ(State(), "Jump");
    // The state is called Jump before and after, so the cleared trigger is what shows that a
    // second jump began.
    EXPECT_FALSE(anim.GetBool("Jump"));
    engine.RunFrames(9, kDt);
    EXPECT_EQ(State(), "Idle");
    // A whole second in Idle would give a trigger that was still set plenty of chances to fire.
    engine.RunFrames(32, kDt);
    EXPECT_EQ(State(), "Idle") << "a consumed trigger fires once";
}

// boolBlink stays true, so the condition holds on all nine frames. If the rule could lead from
// Blink to Blink, the state would restart each time and its time would never build up.
TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Signal";
    c->AddBool("boolBlink");
    c->AddState("Gate");
    c->AddState("Blink", 1, true);
    c->AddTransition("Any State", "Blink").conditions.push_back({"boolBlink", Mode::If});
    Use(c);

    // Starting Gate at 0.1 would show in the final time if Blink took over the old state's
    // position instead of starting at 0.
    anim.Play("Gate", 0, 0.1f);
    anim.SetBool("boolBlink", true);
    engine.RunFrames(9, kDt);
    AnimatorStateInfo info = anim.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Blink"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);  // entered on the first frame, then ran 8 frames
}

TEST_F(AnimatorTest, ExitTimeWaitsForItsPointInTheState) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Exit";
    c->AddBool("go");
    c->AddState("Once", 1);
    c->AddState("Loop", 1, true);
    c->AddState("Next", 1, true);
    auto& once = c->AddTransition("Once", "Next");
    once.hasExitTime = true;
    // The state lasts 1 s, so 0.75 is reached after exactly 24 frames: 23 must not leave it and
    // the next one must.
    once.exitTime = 0.75f;
    auto& loop = c->AddTransition("Loop", "Next");
    loop.hasExitTime = true;
    // In a loop the exit point comes round once per run, at 0.5, 1.5, 2.5 and so on.
    loop.exitTime = 0.5f;
    loop.conditions.push_back({"go", Mode::If});
    Use(c);

    anim.Play("Once");
    engine.RunFrames(23, kDt);  // 0.71875
    EXPECT_EQ(State(), "Once");
    engine.Step(kDt);  // 0.75
    EXPECT_EQ(State(), "Next");

    // A looping state with a condition leaves at the next pass of its exit point, not when the
    // condition comes true.
    anim.Play("Loop");
    engine.RunFrames(22, kDt);  // 0.6875: past this run's exit point
    // The condition comes true just after the point at 0.5 has passed, so the animator has to wait
    // until 48 frames have run, at 1.5.
    anim.SetBool("go", true);
    engine.RunFrames(25, kDt);  // 1.46875
    EXPECT_EQ(State(), "Loop");
    engine.Step(kDt);  // 1.5
    EXPECT_EQ(State(), "Next");
}

// The normalised time is seconds * time scale * animator speed * state speed * multiplier / 2. For
// the row with the state speed that is 1 * 1 * 1 * 2 * 1.5 / 2 = 1.5. It is not cut off at 1,
// whether the state loops or is held at its end.
TEST_F(AnimatorTest, NormalisedTimeFollowsSpeedsAndTheTimeScale) {
    struct Row {
        const char* name;
        float animatorSpeed, stateSpeed, multiplier, timeScale;
        bool loop;
        float seconds;
        float expected;  // state length 2 s
    };
    const Row rows[] = {
        {"plain", 1, 1, 1, 1, false, 1, 0.5f},
        {"held past its end", 1, 1, 1, 1, false, 3, 1.5f},
        {"loop counts its runs", 1, 1, 1, 1, true, 5, 2.5f},
        {"animator at half speed", 0.5f, 1, 1, 1, false, 1, 0.25f},
        {"state speed times its parameter", 1, 2, 1.5f, 1, false, 1, 1.5f},
        {"paused game at time scale 0.01", 1, 1, 1, 0.01f, false, 4, 0.02f},
        {"backwards from its end", 1, 1, -1, 1, false, 1, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = std::make_shared<AnimatorController>();
        c->name = std::string("Speed ") + row.name;
        // The multiplier arrives as the parameter's default, so no SetFloat is needed after the
        // controller is swapped.
        c->AddFloat("multiplier", row.multiplier);
        auto& s = c->AddState("Gate", 2, row.loop);
        s.speed = row.stateSpeed;
        s.speedParameter = "multiplier";
        Use(c);
        anim.speed = row.animatorSpeed;
        Time::SetTimeScale(row.timeScale);
        // Backwards play has to start at the end: from 1 it loses 1 s / 2 s and arrives at 0.5.
        anim.Play("Gate", 0, row.multiplier < 0 ? 1.0f : 0.0f);
        // Run counts unscaled seconds: 4 of them at time scale 0.01 move the state by 0.04 s, or
        // 0.02 of its length.
        engine.Run(row.seconds, kDt);
        AnimatorStateInfo info = anim.GetCurrentAnimatorStateInfo(0);
        EXPECT_NEAR(info.normalizedTime, row.expected, 1e-4f);
        EXPECT_TRUE(info.IsName("Gate"));
        EXPECT_FLOAT_EQ(info.length, 2);
        EXPECT_EQ(info.loop, row.loop);
        // The time scale belongs to the engine clock, not to the animator, so each row puts it
        // back. The checks above are EXPECTs, which let a failing row get this far.
        Time::SetTimeScale(1);
    }
}

TEST_F(AnimatorTest, PlayStartsAtTheNormalisedTimeAtOnceAndRejectsWhatDoesNotExist) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Toll";
    c->AddFloat("multiplier", 1);
    c->AddState("Idle");
    c->AddState("Gate", 2).speedParameter = "multiplier";
    Use(c);

    // Play takes effect inside the call, so the state and time can be read without a frame.
    anim.Play("Gate", 0, 0.1f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Gate"));
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);

    LogCapture log;
    anim.Play("Missing", 0, 0.5f);
    // Idle does exist, so the layer is the only thing wrong with this call.
    anim.Play("Idle", 1);
    EXPECT_TRUE(log.Contains("Animator on \"Gate\": no state \"Missing\""));
    EXPECT_TRUE(log.Contains("Animator on \"Gate\": Play on layer 1, but it has only layer 0"));
    // Both refused calls must leave the running state and its position alone.
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Gate"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterWritesOneErrorAndChangesNothing) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Door";
    c->AddFloat("speed", 1);
    c->AddState("Door");
    Use(c);

    LogCapture log;
    anim.SetFloat("sped", -1);
    // The name is right and the type is wrong, which gives a different message from an unknown
    // name.
    anim.SetBool("speed", true);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Animator on \"Gate\": no parameter \"sped\"",
                                        "Animator on \"Gate\": parameter \"speed\" is a float, not a bool"}));
    EXPECT_FLOAT_EQ(anim.GetFloat("speed"), 1);
}

// Track values are added to the pose the child had at rest, so one track suits arms mounted at
// different places and angles.
TEST_F(AnimatorTest, TrackMovesAChildRelativeToItsRestPose) {
    GameObject& arm = GameObject::Create("Arm", scene);
    arm.transform().SetParent(&gate.transform(), false);
    // The rest pose is deliberately not zero; a track that overwrote the pose instead of adding to
    // it would give y 0.5 rather than 2.5.
    arm.transform().SetLocalPosition({1, 2, 0});
    arm.transform().SetLocalRotation(Mathf::Euler(0, 30, 0));
    auto c = std::make_shared<AnimatorController>();
    c->name = "Barrier";
    c->AddState("Idle");
    auto& s = c->AddState("Gate", 2);
    s.tracks.push_back(
        {"Arm", AnimatorController::TrackProperty::Rotation, {{0, {0, 0, 0}}, {2, {0, 0, 90}}}});
    s.tracks.push_back(
        {"Arm", AnimatorController::TrackProperty::Position, {{0, {0, 0, 0}}, {2, {0, 1, 0}}}});
    Use(c);

    anim.Play("Gate");
    engine.Run(1, kDt);
    // The rest rotation comes first and the track's turn is applied within it. The two turn about
    // different axes, so the reverse order would give another result.
    EXPECT_LT(Mathf::Angle(arm.transform().localRotation(), Mathf::Euler(0, 30, 0) * Mathf::Euler(0, 0, 45)),
              0.01f);
    EXPECT_TRUE(Mathf::Approximately(arm.transform().localPosition(), {1, 2.5f, 0}));
    engine.Run(2, kDt);  // held at its end
    EXPECT_LT(Mathf::Angle(arm.transform().localRotation(), Mathf::Euler(0, 30, 0) * Mathf::Euler(0, 0, 90)),
              0.01f);

    // A copy of the object moves its own arm, not the original's.
    GameObject& copy = Instantiate(gate);
    Transform* copyArm = copy.transform().Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    copy.GetComponent<Animator>()->Play("Gate", 0, 0.5f);
    EXPECT_TRUE(Mathf::Approximately(copyArm->localPosition(), {1, 2.5f, 0}));
    EXPECT_TRUE(Mathf::Approximately(arm.transform().localPosition(), {1, 3, 0}));
}

TEST_F(AnimatorTest, CrossFadeBlendsIntoTheNextState) {
    GameObject& panel = GameObject::Create("Panel", scene);
    panel.transform().SetParent(&gate.transform(), false);
    auto c = std::make_shared<AnimatorController>();
    c->name = "Fade";
    // One key holds the same value for the whole state, so all movement in this test comes from
    // the blend.
    c->AddState("Shut").tracks.push_back(
        {"Panel", AnimatorController::TrackProperty::Position, {{0, {0, 0, 0}}}});
    c->AddState("Open").tracks.push_back(
        {"Panel", AnimatorController::TrackProperty::Position, {{0, {0, 0, 10}}}});
    Use(c);

    // Nothing was played before, so the fade starts from Shut, the first state.
    anim.CrossFade("Open", 1.0f);
    engine.Run(0.5f, kDt);
    EXPECT_TRUE(anim.IsInTransition(0));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Shut"));
    EXPECT_TRUE(anim.GetNextAnimatorStateInfo(0).IsName("Open"));
    // Halfway, the two positions count equally: 0 * 0.5 + 10 * 0.5 = 5.
    EXPECT_NEAR(panel.transform().localPosition().z, 5, 1e-3f);
    // At full weight Open becomes the current state and the transition is over.
    engine.Run(0.5f, kDt);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Open"));
    EXPECT_FLOAT_EQ(panel.transform().localPosition().z, 10);
}

TEST_F(AnimatorTest, KeyFrameEventsCallTheObjectsOperationsOncePerPass) {
    gate.AddComponent<KeyFrameTarget>();
    auto c = std::make_shared<AnimatorController>();
    c->name = "Strobe";
    auto& s = c->AddState("Blink", 1, true);
    s.events.push_back({0, "Tick", 1});
    s.events.push_back({0.5f, "Tick", 2});
    Use(c);

    anim.Play("Blink");
    engine.Run(2, kDt);  // frames 1..64; the first frame runs from time 0
    // A frame covers its start time but not its end. The event at 0.5 s lies at 16/32, where frame
    // 17 begins, and the loop's new start at 32/32 belongs to frame 33. The next Tick 1 would fall
    // at 2 s, in frame 65, which is not run.
    EXPECT_EQ(ticks, (std::vector<std::string>{"Tick 1 @1", "Tick 2 @17", "Tick 1 @33", "Tick 2 @49"}));
}

// Going inactive resets both the state and the parameters, and it does so without a frame in
// between.
TEST_F(AnimatorTest, BecomingInactiveReturnsToDefaultsUnlessKept) {
    Use(ParameterRules());
    anim.SetBool("b", true);
    engine.Step(kDt);
    ASSERT_EQ(State(), "BoolOn");
    gate.SetActive(false);
    gate.SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(anim.GetBool("b"));

    anim.keepStateOnDisable = true;
    // The first half reset b, so it has to be set again before there is anything to keep.
    anim.SetBool("b", true);
    engine.Step(kDt);
    gate.SetActive(false);
    gate.SetActive(true);
    EXPECT_EQ(State(), "BoolOn");
    EXPECT_TRUE(anim.GetBool("b"));
}
