// The weather presets, the street-lamp flag and its start order, the rain's start (and its wait
// for the bus), the thunder's timing and the rain's emission fade.
#include "WorldFixture.h"

#include "platform/engine/Time.h"
#include "traffic/Vant_ObjectPool.h"
#include "world/Vant_RainParticleController.h"

#include <cmath>
#include <vector>

using namespace trayek;
using world_test::WorldTest;

namespace {

// Each test adds a weather manager with a preset and steps the engine, since the preset is applied
// as frames run and not when the manager is made. The lamp flag SLight is static and outlives a
// manager, so tests that depend on it set it first, often to the opposite of what they expect.
// Random picks are checked against their limits, and the rain's fade is tested on its own with a
// pooled effect.
struct WeatherTest : WorldTest {};

TEST_F(WeatherTest, DayAndNightPresetsSetTheHourAndTheLamps) {
    struct Case {
        const char* preset;
        float hour;
        bool lamps;
    };
    for (Case c : {Case{"dayWheather", 12, false}, Case{"nightWheather", 0, true}}) {
        SCOPED_TRACE(c.preset);
        // The flag and the multiplier both start out wrong, so the checks pass only if the preset
        // writes them.
        Vant_WeatherManager::SLight = !c.lamps;
        sky->rayleighMultiplier = 3;
        Vant_WeatherManager& w = AddWeather(c.preset);
        w.sky = Ref<Sky>(sky);
        engine.Step(0.02f);
        EXPECT_FLOAT_EQ(sky->hour, c.hour);
        EXPECT_FLOAT_EQ(sky->rayleighMultiplier, 1);
        EXPECT_EQ(Vant_WeatherManager::SLight, c.lamps);
        EXPECT_FALSE(w.Cloudy);
        // Removed so that the next preset is the only one acting on the shared sky.
        Destroy(&w.gameObject());
    }
}

TEST_F(WeatherTest, TheLampFlagFollowsTheHour) {
    Vant_WeatherManager& w = AddWeather("");
    struct Case {
        float hour;
        bool lamps;
    };
    // Lamps burn up to and including 6 and again after 19. The hours 6.5 and 19 pin the two edges:
    // the first is already dark, the second still dark.
    for (Case c :
         {Case{6, true}, Case{7, false}, Case{19, false}, Case{20, true}, Case{0, true}, Case{6.5f, false}}) {
        sky->hour = c.hour;
        w.sky = Ref<Sky>(sky);
        w.check();
        EXPECT_EQ(Vant_WeatherManager::SLight, c.lamps) << "hour " << c.hour;
    }
}

TEST_F(WeatherTest, AutomaticPresetPicksAWholeHourAndLampsFollowIt) {
    // The hour is picked at random, so one run could miss a bad value; a dozen runs cover more of
    // the range.
    for (int run = 0; run < 12; ++run) {
        Vant_WeatherManager& w = AddWeather("autoWheather");
        engine.Step(0.02f);
        float h = sky->hour;
        EXPECT_EQ(h, std::floor(h));
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 23);
        // The same edges as for a set hour: 6 is lit, 7 and 19 are dark, 20 is lit.
        EXPECT_EQ(Vant_WeatherManager::SLight, !(h > 6 && h <= 19)) << "hour " << h;
        Destroy(&w.gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(WeatherTest, AnUnknownPresetLeavesTheSkyAsSetUp) {
    sky->hour = 15;
    // At hour 15 the hour rule would put the lamps out. The flag staying up shows that an unknown
    // preset does not apply that rule either.
    Vant_WeatherManager::SLight = true;
    Vant_WeatherManager& w = AddWeather("foggyWheather");
    engine.RunFrames(3, 0.02f);
    EXPECT_FLOAT_EQ(sky->hour, 15);
    EXPECT_TRUE(Vant_WeatherManager::SLight);
    EXPECT_FALSE(w.Cloudy);
    EXPECT_EQ(Plays("Rain"), 0);
}

TEST_F(WeatherTest, RainStartsInTheSecondFrameAboveTheBus) {
    Vant_BusElementAssistant& bus = AddBus();
    Vant_WeatherManager::SLight = true;  // left on by an earlier night drive
    Vant_WeatherManager& w = AddWeather("sunsetWheather");
    engine.Step(0.02f);
    EXPECT_TRUE(w.Cloudy);
    EXPECT_FLOAT_EQ(sky->hour, 10);
    EXPECT_FLOAT_EQ(sky->dayLightIntensity, 0.4f);
    EXPECT_FLOAT_EQ(sky->dayShadowStrength, 0.7f);
    EXPECT_FLOAT_EQ(sky->cloudCoverage, 1);
    // The gradients are read at two arbitrary points, 0.7 and 0.1, because the rain sky should be
    // the same grey at any hour.
    Color grey = sky->daySkyColor.Evaluate(0.7f);
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_FLOAT_EQ(sky->dayCloudColor.Evaluate(0.1f).g, 0.5f);
    EXPECT_FALSE(w.rain) << "no rain in the first frame";
    EXPECT_EQ(Plays("Rain"), 0);
    EXPECT_FALSE(w.rainWindow->activeSelf());

    engine.Step(0.02f);
    ASSERT_TRUE(w.rain);
    EXPECT_EQ(w.rain->transform().parent(), &bus.transform());
    glm::vec3 local = w.rain->transform().localPosition();
    // The place is local to the bus, 10 up and 5.5 along its z axis, so the rain travels and turns
    // with it.
    EXPECT_NEAR(glm::length(local - glm::vec3(0, 10, 5.5f)), 0, 1e-4f);
    EXPECT_TRUE(w.rainWindow->activeSelf());
    EXPECT_EQ(Plays("Rain"), 1);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // The duration is a random pick, hence a range. The lower limit sits 0.1 under 30 to leave
    // room for countdown that has already run.
    EXPECT_GE(w.rainDuration, 29.9f);
    EXPECT_LE(w.rainDuration, 59);
    EXPECT_TRUE(Vant_WeatherManager::SLight) << "the rain preset keeps the lamps as they were";

    // The countdown runs to 0 and the rain goes on.
    engine.Run(70, 0.1f);
    EXPECT_EQ(w.rainDuration, 0);
    EXPECT_TRUE(w.rain->gameObject().activeInHierarchy());
    EXPECT_EQ(Plays("Rain"), 1);
}

TEST_F(WeatherTest, RainWaitsForTheBusInsteadOfFailing) {
    Vant_WeatherManager& w = AddWeather("sunsetWheather");
    engine.RunFrames(5, 0.02f);
    EXPECT_FALSE(w.rain);
    EXPECT_EQ(Plays("Rain"), 0);
    // The manager keeps its calculation going while there is no bus to hang the rain on, which
    // lets a bus that turns up later still get it.
    EXPECT_TRUE(w.isCalculate);

    Vant_BusElementAssistant& bus = AddBus();
    engine.RunFrames(2, 0.02f);
    ASSERT_TRUE(w.rain);
    EXPECT_EQ(w.rain->transform().parent(), &bus.transform());
    EXPECT_EQ(Plays("Rain"), 1);
}

TEST_F(WeatherTest, ThunderFirstAfterFiveToNineSecondsThenEveryFifteenToNineteen) {
    AddBus();
    AddWeather("sunsetWheather");
    float start = Time::time();
    // Even with the longest waits, 9 s and then 19 s each time, 200 s has room for more than the 9
    // thunders asked for.
    engine.Run(200, 0.05f);
    std::vector<SilentAudioBackend::Played> thunder = audio.PlaysOf("Thunder");
    ASSERT_GE(thunder.size(), 9u);
    float first = thunder[0].time - start;
    // Thunder can only fall on a frame, and a frame is 0.05 s here. The slack of 0.06 is one frame
    // and a little, and 0.11 is two.
    EXPECT_GE(first, 5 - 0.06f);
    EXPECT_LE(first, 9 + 0.11f);
    for (size_t i = 1; i < thunder.size(); ++i) {
        float gap = thunder[i].time - thunder[i - 1].time;
        EXPECT_GE(gap, 15 - 0.06f) << "gap " << i;
        EXPECT_LE(gap, 19 + 0.06f) << "gap " << i;
    }
}

TEST_F(WeatherTest, ThunderFlashesTheSky) {
    AddBus();
    Vant_WeatherManager& w = AddWeather("sunsetWheather");
    engine.Step(0.02f);
    // Called directly to avoid the random wait. The manager's own first thunder comes after 5 s at
    // the earliest, so it cannot disturb the 3 s in which the flash dies away.
    w.SetThunder();
    engine.Step(0.02f);
    EXPECT_GT(sky->flash, 0.5f);
    engine.Run(3, 0.02f);
    EXPECT_EQ(sky->flash, 0);
}

// Lamps made before the weather manager start before it in the same frame; the preset still
// comes first.
TEST_F(WeatherTest, LampsReadThePresetWhateverTheirStartOrder) {
    struct Case {
        const char* preset;
        bool lit;
    };
    for (Case c : {Case{"nightWheather", true}, Case{"dayWheather", false}}) {
        SCOPED_TRACE(c.preset);
        Vant_WeatherManager::SLight = !c.lit;
        // The lamps are made in the wrong state and the flag is wrong too, so both must be put
        // right within the single step below, whichever side of the manager they were made on.
        GameObject& before = AddLamp(!c.lit);
        Vant_WeatherManager& w = AddWeather(c.preset);
        GameObject& after = AddLamp(!c.lit);
        w.sky = Ref<Sky>(sky);
        engine.Step(0.02f);
        EXPECT_EQ(before.activeSelf(), c.lit);
        EXPECT_EQ(after.activeSelf(), c.lit);
        // Later changes of the hour do not switch a lamp that has started.
        sky->hour = c.lit ? 9.0f : 20.0f;
        // This turns the flag over: hour 9 clears it after the night preset, hour 20 raises it
        // after the day preset. The lamps already started must not follow.
        w.check();
        engine.RunFrames(3, 0.02f);
        EXPECT_EQ(before.activeSelf(), c.lit);
        // A lamp of a city part loaded later reads the flag as it stands then.
        GameObject& late = AddLamp(c.lit);
        engine.Step(0.02f);
        // The late lamp ends up opposite to the two earlier ones, since the flag has changed
        // between their starts.
        EXPECT_EQ(late.activeSelf(), !c.lit);
        Destroy(&w.gameObject());
        engine.Step(0.02f);
    }
}

// The effect is taken from a pool, as its fade-out ends by going back there. The pool has to exist
// before the first Spawn, and the prefab is kept because the pool is looked up by it.
struct RainFadeTest : WorldTest {
    Vant_RainParticleController* rain = nullptr;
    GameObject* prefab = nullptr;

    RainFadeTest() {
        prefab = TemplateRef("TestRain").Get();
        Vant_ObjectPool::CreatePool(*prefab);
        rain = Vant_ObjectPool::Spawn(*prefab->GetComponent<Vant_RainParticleController>());
    }
};

TEST_F(RainFadeTest, FadesInToWithinTenOfTheLimitInAboutTwentySeconds) {
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->emissionRate, 0);
    EXPECT_EQ(rain->targetRate, 500);
    EXPECT_FLOAT_EQ(rain->speed, 0.2f);
    float settled = -1;
    // 40 s is about twice the expected fade, so the loop also covers the time after settling, when
    // the rate must hold still.
    for (int frame = 1; frame <= 60 * 40; ++frame) {
        engine.Step(1.0f / 60);
        EXPECT_LE(rain->emissionRate, 500);
        // Notes only the first frame at which the calculation has stopped; -1 stands for not yet.
        if (settled < 0 && !rain->isCalculate) settled = float(frame) / 60;
    }
    // The rate closes a share of the remaining gap as time passes, 0.2 per second. Shrinking the
    // gap from 500 to 10 takes ln(50) / 0.2, about 19.6 s.
    EXPECT_NEAR(settled, 19.6f, 1.0f);
    EXPECT_GT(rain->emissionRate, 490);
    EXPECT_LT(rain->emissionRate, 500) << "it stops changing once it is within 10";
    EXPECT_FLOAT_EQ(rain->particle->emission.rateOverTime, rain->emissionRate);
}

TEST_F(RainFadeTest, FadeOutReturnsTheEffectToItsPool) {
    // 25 s is past the 19.6 s of the fade-in, so the fade-out starts from a settled rate just
    // above 490.
    engine.Run(25, 1.0f / 30);
    EXPECT_FALSE(rain->isCalculate);
    EXPECT_EQ(Vant_ObjectPool::Count(*prefab), 0);
    rain->Disable();
    EXPECT_FLOAT_EQ(rain->speed, 0.6f);
    EXPECT_TRUE(rain->gameObject().activeSelf()) << "it fades before it goes";
    engine.Run(1, 1.0f / 30);
    EXPECT_TRUE(rain->gameObject().activeSelf());
    // At a speed of 0.6, falling from about 490 to 10 takes ln(49) / 0.6, about 6.5 s. After 1 s
    // the effect must still be there, and after 11 s it must be gone.
    engine.Run(10, 1.0f / 30);
    EXPECT_FALSE(rain->gameObject().activeSelf());
    EXPECT_EQ(Vant_ObjectPool::Count(*prefab), 1);
    EXPECT_LT(rain->emissionRate, 10);

    // Taken again, it fades in from nothing.
    Vant_RainParticleController* again =
        Vant_ObjectPool::Spawn(*prefab->GetComponent<Vant_RainParticleController>());
    // The pool held one instance, so Spawn has to hand back that very object. Its rate and its
    // stopped calculation must then have been reset, or it would show the end of the last fade.
    EXPECT_EQ(again, rain);
    EXPECT_EQ(again->emissionRate, 0);
    EXPECT_TRUE(again->isCalculate);
}

}  // namespace
