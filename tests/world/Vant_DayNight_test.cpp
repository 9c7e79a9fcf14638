// The day-night cycle components and the sky: the hour's pace and wrap, the night boundaries of
// the sun's fade and of the stars, the simple sun cycle's intensity, and what the sky shows.
#include "WorldFixture.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "ui/Vant_UIManager.h"
#include "world/Vant_DayNightController.h"
#include "world/Vant_DayNightCycleManager.h"
#include "world/Vant_MinimapCamera.h"
#include "world/Vant_SkyCamManager.h"

using namespace trayek;
using world_test::WorldTest;

namespace {

// Tests step a small engine by fixed frame lengths and compare hours, light intensities and
// colours with values worked out by hand. Two suns are in play: the scene's, which the sky drives,
// and cycleSun, which belongs to the controller under test and stays null until AddController has
// run. Components get their fields by plain assignment, then a step lets them start, and only
// after that do tests set the hour by hand.
struct DayNightTest : WorldTest {
    Light* cycleSun = nullptr;

    // The controller comes back before its first step, so a test can still change its fields ahead
    // of its start.
    Vant_DayNightController& AddController() {
        // Its own sun: the sky component drives the scene's.
        GameObject& light = GameObject::Create("Cycle Sun");
        cycleSun = &light.AddComponent<Light>();
        cycleSun->type = LightType::Directional;
        GameObject& g = GameObject::Create("DayNight");
        Vant_DayNightController& c = g.AddComponent<Vant_DayNightController>();
        c.sunLight = Ref<Light>(cycleSun);
        return c;
    }
    // The material is made new for these stars and held as the renderer's shared one, so an alpha
    // the controller writes can be read back through sharedMaterial() without touching other
    // objects.
    GameObject& AddStars(float alpha) {
        GameObject& g = GameObject::Create("Stars");
        g.AddComponent<MeshFilter>();
        auto& r = g.AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>("Stars");
        m->color.a = alpha;
        r.SetSharedMaterial(m);
        return g;
    }
};

TEST_F(DayNightTest, SixtySecondsFromNoonIsSixAndTheSunThenFades) {
    Vant_DayNightController& c = AddController();
    engine.Step(0.01f);  // starts at 12
    // At the default pace an hour of the day takes 10 seconds, so 60 s moves the clock from 12 to
    // 18. That is the first moment of night, which is why the sun is still at about full strength
    // here and loses half of it in the next 0.5 s.
    engine.Run(60, 0.01f);
    EXPECT_NEAR(c.currentTime, 18.0f, 0.01f);
    EXPECT_NEAR(cycleSun->intensity, 1.0f, 0.02f);
    engine.Run(0.5f, 0.01f);
    EXPECT_NEAR(cycleSun->intensity, 0.5f, 0.03f) << "falls at 1 unit per second";
    engine.Run(1, 0.01f);
    // By now 1.5 s of fading have passed on an intensity of 1, so the exact 0 also shows that the
    // fade stops there and does not go negative.
    EXPECT_EQ(cycleSun->intensity, 0);
}

TEST_F(DayNightTest, TheHourWrapsAtMidnightAndTheClockTextFollows) {
    Vant_DayNightController& c = AddController();
    engine.Step(0.02f);
    // The steps below last a whole second. With a lower cap on the frame time the hour would
    // advance by less than the 0.1 that the expected values count on.
    Time::SetMaximumDeltaTime(1);
    c.currentTime = 23.95f;
    engine.Step(1.0f);
    // 23.95 + 0.1 is 24.05, which wraps to 0.05: the part beyond midnight is kept, not dropped to
    // 0.
    EXPECT_NEAR(c.currentTime, 0.05f, 1e-4f);
    c.currentTime = 13.5f - 0.1f;
    engine.Step(1.0f);
    EXPECT_EQ(c.timeString, "13 : 30 PM");
    // Half past one turns the sun by 13.5 * 15 = 202.5 degrees, and with the 90 degree offset the
    // angle is -292.5. It is stored as it is, not wrapped into one turn.
    EXPECT_NEAR(c.xValueOfSun, -(13.5f * 15 + 90), 1e-3f);
    c.currentTime = 11.9f;
    engine.Step(1.0f);
    // The minutes are written without a leading zero, so a full hour reads "0" and not "00".
    EXPECT_EQ(c.timeString, "12 : 0 AM") << "noon itself still counts as AM";
}

TEST_F(DayNightTest, NightRunsFromSixToHalfPastFiveBothIncluded) {
    struct Case {
        float hour;
        bool night;
    };
    // Night is the hour from 18 up, or up to 5.5. 17.99 and 5.6 sit just outside those two edges,
    // and 0 shows that the range carries on across midnight.
    for (Case c : {Case{18, true}, Case{5.5f, true}, Case{5.6f, false}, Case{17.99f, false}, Case{0, true},
                   Case{12, false}})
        EXPECT_EQ(Vant_DayNightController::IsNight(c.hour), c.night) << "hour " << c.hour;
}

TEST_F(DayNightTest, StarsFadeByDayAndTwinkleAtNight) {
    Vant_DayNightController& c = AddController();
    c.daySpeedMultiplier = 0;  // the hour stands still
    GameObject& stars = AddStars(0.8f);
    c.starSpheres = {Ref<GameObject>(&stars)};
    engine.Step(0.02f);
    auto alpha = [&] { return stars.GetComponent<MeshRenderer>()->sharedMaterial()->color.a; };

    // 5.6 is just past the last night hour of 5.5, so the next step takes the daytime branch.
    c.currentTime = 5.6f;
    c.daySpeedMultiplier = 0.1f;
    engine.Step(0.1f);
    EXPECT_LT(alpha(), 0.8f) << "day: the stars fade";
    EXPECT_EQ(c.twinkleCounter, 0);

    c.currentTime = 18;
    // The pace is tiny but not zero, which holds the hour at 18, the first night hour, for the
    // step that follows.
    c.daySpeedMultiplier = 1e-6f;
    engine.Step(0.02f);
    EXPECT_GT(c.twinkleCounter, 0.99f) << "night: a twinkle starts";
    // The twinkle's alpha is checked as a range, not a value. Its upper end of 0.5 is below the
    // 0.8 the stars were made with, so an untouched material would fail.
    EXPECT_GE(alpha(), 0.01f);
    EXPECT_LE(alpha(), 0.5f);
}

TEST_F(DayNightTest, TheSimpleCycleSetsTheIntensityFromTheSunsHeight) {
    GameObject& g = GameObject::Create("Cycle Sun");
    Light& light = g.AddComponent<Light>();
    Vant_DayNightCycleManager& m = g.AddComponent<Vant_DayNightCycleManager>();
    m.minIntensity = 0.1f;
    m.maxIntensity = 1.3f;
    struct Case {
        const char* name;
        float minPoint;
        glm::vec3 euler;
        float intensity;
    };
    // An x angle of 90 points the light straight down, 0 along the horizon and -30 upwards, where
    // the intensity stays at the minimum. With minPoint at 1 there is no range left between it and
    // straight down, so these two cases make sure that an empty range still gives the maximum or
    // minimum and not a NaN.
    for (Case c : {Case{"straight down", 0, {90, 0, 0}, 1.3f}, Case{"horizon", 0, {0, 0, 0}, 0.1f},
                   Case{"below", 0, {-30, 0, 0}, 0.1f}, Case{"half way", 0.5f, {90, 0, 0}, 1.3f},
                   Case{"no range above minPoint, down", 1, {90, 0, 0}, 1.3f},
                   Case{"no range above minPoint, horizon", 1, {0, 0, 0}, 0.1f}}) {
        m.minPoint = c.minPoint;
        g.transform().SetEulerAngles(c.euler);
        engine.Step(0.02f);
        EXPECT_TRUE(std::isfinite(light.intensity)) << c.name;
        EXPECT_NEAR(light.intensity, c.intensity, 1e-3f) << c.name;
    }
    // It turns by its set angles every frame, whatever the frame's length.
    m.daySpeed = {1, 0, 0};
    g.transform().SetEulerAngles({10, 0, 0});
    engine.Step(0.5f);
    engine.Step(0.01f);
    // Two frames of 1 degree each take 10 to 12. A turn scaled by time would have given 10.51
    // after the 0.51 s that passed.
    EXPECT_NEAR(g.transform().eulerAngles().x, 12, 1e-3f);
}

TEST_F(DayNightTest, SkyCameraTurnsWithItsTarget) {
    GameObject& cam = GameObject::Create("Driving Camera");
    GameObject& skyCam = GameObject::Create("Sky Camera");
    skyCam.AddComponent<Vant_SkyCamManager>().target = Ref<Transform>(&cam.transform());
    // The target is moved as well as turned, so that the last check can tell copying the rotation
    // from following the position: the sky camera has to stay at the origin.
    cam.transform().SetPosition({100, 5, 0});
    cam.transform().SetEulerAngles({10, 70, 0});
    engine.Step(0.02f);
    EXPECT_TRUE(Mathf::Approximately(skyCam.transform().rotation(), cam.transform().rotation()));
    EXPECT_EQ(skyCam.transform().position(), glm::vec3(0.0f));
}

TEST_F(DayNightTest, TheSkyTurnsTheSunAndDarkensByNightAndUnderRain) {
    // These looks are taken before the rain settings further down are applied, so noon can serve
    // as the clear-weather measure for them.
    Sky::Look noon = sky->LookAt(12), evening = sky->LookAt(17.5f), night = sky->LookAt(0);
    // The direction is the way the light travels, so a y near -1 means a sun overhead.
    EXPECT_LT(noon.sunDirection.y, -0.9f) << "the sun stands high at noon";
    EXPECT_GT(glm::length(noon.sunColor), 3 * glm::length(night.sunColor));
    EXPECT_GT(noon.daylight, 0.99f);
    EXPECT_LT(night.daylight, 0.01f);
    // In these colours x is red and z is blue: the top of the sky is bluer at noon than at night,
    // and the horizon at dusk has more red than blue.
    EXPECT_GT(noon.top.z, night.top.z + 0.3f);
    EXPECT_GT(evening.horizon.x, evening.horizon.z) << "a warm horizon at dusk";

    sky->hour = 12;
    engine.Step(0.02f);
    EXPECT_NEAR(glm::dot(sun->direction(), noon.sunDirection), 1, 1e-3f);
    EXPECT_GT(sun->intensity, 0.9f);

    sky->dayLightIntensity = 0.4f;
    sky->cloudCoverage = sky->cloudOpacity = sky->cloudAttenuation = 1;
    Gradient grey;
    // One colour key and one alpha key make the gradient the same grey at any point, so the hour
    // cannot tint the rain sky.
    grey.SetKeys({{Color(0.5f, 0.5f, 0.5f, 1), 0}}, {{1, 0}});
    sky->daySkyColor = sky->dayCloudColor = grey;
    Sky::Look rain = sky->LookAt(10);
    EXPECT_LT(glm::length(rain.sunColor), 0.5f * glm::length(noon.sunColor));
    EXPECT_NEAR(rain.top.x, rain.top.z, 0.02f) << "a grey sky";
    EXPECT_GT(rain.fogDensity, noon.fogDensity * 2);
}

}  // namespace

namespace {

TEST_F(DayNightTest, TheHudsTimeSettingsSetTheSkyAndTheCycleButNotStartedLamps) {
    // The flag is raised before the first step because a lamp reads it when it starts.
    Vant_WeatherManager::SLight = true;
    GameObject& lamp = AddLamp(false);
    Vant_DayNightController& cycle = AddController();
    GameObject& hud = GameObject::Create("Hud");
    Vant_UIManager& ui = hud.AddComponent<Vant_UIManager>();
    engine.Step(0.02f);
    EXPECT_TRUE(lamp.activeSelf());
    struct Case {
        void (Vant_UIManager::*set)(bool);
        float hour;
    };
    for (Case c : {Case{&Vant_UIManager::SetDay, 9}, Case{&Vant_UIManager::SetEvening, 17},
                   Case{&Vant_UIManager::SetNight, 20}}) {
        (ui.*c.set)(true);
        // No step is run between the setting and these checks: both the sky and the cycle must
        // have the new hour as soon as the call returns.
        EXPECT_FLOAT_EQ(sky->hour, c.hour);
        EXPECT_FLOAT_EQ(cycle.currentTime, c.hour);
    }
    ui.SetDay(true);
    // The sun's light is written by the sky as frames run, so the new hour needs a step before the
    // intensity can be read.
    engine.RunFrames(2, 0.02f);
    EXPECT_GT(sun->intensity, 0.5f) << "the sky lights the morning";
    EXPECT_TRUE(lamp.activeSelf()) << "a lamp that has started keeps burning";
}

TEST_F(DayNightTest, TheMinimapSettingShowsAndHidesItsCameraAndIsRemembered) {
    GameObject& g = GameObject::Create("Minimap Camera");
    Camera& camera = g.AddComponent<Camera>();
    g.AddComponent<Vant_MinimapCamera>();
    // No frame has run yet, so the stored setting is applied as soon as the component is added.
    EXPECT_TRUE(camera.enabled()) << "shown by default";
    Vant_MinimapCamera::SetShown(false);
    EXPECT_FALSE(camera.enabled());
    // The fallback of 1 differs from the expected 0, so a setting that was never stored would fail
    // here.
    EXPECT_EQ(PlayerPrefs::GetInt(Vant_MinimapCamera::MINIMAP, 1), 0);
    // The next drive's minimap starts hidden.
    GameObject& next = GameObject::Create("Next Minimap");
    Camera& nextCamera = next.AddComponent<Camera>();
    next.AddComponent<Vant_MinimapCamera>();
    EXPECT_FALSE(nextCamera.enabled());
    Vant_MinimapCamera::SetShown(true);
    EXPECT_TRUE(nextCamera.enabled());
}

TEST_F(DayNightTest, TheMinimapCameraMovesOverTheBusKeepingItsHeight) {
    Vant_BusElementAssistant& bus = AddBus();
    GameObject& g = GameObject::Create("Minimap Camera");
    // Kept inactive until the height and the camera are in place, because the component moves the
    // object when it wakes.
    g.SetActive(false);
    g.transform().SetPosition({0, 120, 0});
    g.AddComponent<Camera>();
    g.AddComponent<Vant_MinimapCamera>();
    g.SetActive(true);
    // x and z come from the bus and 120 is the camera's own height. No step is run, so waking
    // alone must have moved it.
    EXPECT_EQ(g.transform().position(), glm::vec3(20, 120, 40));
    (void)bus;
}

}  // namespace
