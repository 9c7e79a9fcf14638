// Audio sources: fading with distance to the listener, playing when they become active, stopping
// when they become inactive, one-shots, pause and the clip clock.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 32.0f;

struct AudioSourceTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    SilentAudioBackend& out = *AudioOutput::Silent();
    GameObject& camera = GameObject::Create("Camera", scene);
    AudioSourceTest() {
        EXPECT_TRUE(AudioManager::LoadList("tests/platform/audio/files/audio.json"));
        camera.AddComponent<AudioListener>();
    }
    // A source set up before it wakes, as a scene file does it.
    AudioSource& Make(const std::string& name, const std::string& clip, bool playOnAwake = false) {
        GameObject& g = GameObject::Create(name, scene);
        g.SetActive(false);
        AudioSource& s = g.AddComponent<AudioSource>();
        s.clip = clip;
        s.playOnAwake = playOnAwake;
        g.SetActive(true);
        return s;
    }
};

}  // namespace

TEST_F(AudioSourceTest, VolumeFadesWithDistanceToTheListener) {
    struct Row {
        const char* name;
        AudioRolloffMode mode;
        float blend, distance, minDistance, maxDistance;
        float expected;
    };
    const Row rows[] = {
        {"flat sound ignores distance", AudioRolloffMode::Logarithmic, 0, 100, 1, 500, 1},
        {"log: full within min distance", AudioRolloffMode::Logarithmic, 1, 0.5f, 1, 500, 1},
        {"log: min over distance", AudioRolloffMode::Logarithmic, 1, 4, 1, 500, 0.25f},
        {"log: held from max distance on", AudioRolloffMode::Logarithmic, 1, 80, 2, 20, 0.1f},
        {"linear: halfway", AudioRolloffMode::Linear, 1, 30, 10, 50, 0.5f},
        {"linear: silent at max distance", AudioRolloffMode::Linear, 1, 50, 10, 50, 0},
        {"linear: silent beyond", AudioRolloffMode::Linear, 1, 90, 10, 50, 0},
        {"half blend mixes with full volume", AudioRolloffMode::Linear, 0.5f, 50, 10, 50, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AudioSource& s = Make(row.name, "Hoonka-1");  // item 1 x category 0.5
        s.transform().SetPosition({row.distance, 0, 0});
        s.rolloffMode = row.mode;
        s.spatialBlend = row.blend;
        s.minDistance = row.minDistance;
        s.maxDistance = row.maxDistance;
        s.Play();
        EXPECT_NEAR(out.Volume(s.voice()), 0.5f * row.expected, 1e-5f);
        EXPECT_EQ(out.played.back().spatial, row.blend > 0);
    }
}

TEST_F(AudioSourceTest, MovingSourceIsFadedAgainAfterEachFrame) {
    AudioSource& bell = Make("Bell", "Train_Bell");
    bell.spatialBlend = 1;
    bell.transform().SetPosition({0, 0, 2});
    bell.Play();
    EXPECT_FLOAT_EQ(out.Volume(bell.voice()), 0.8f / 2);
    bell.transform().SetPosition({0, 0, 8});
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(out.Volume(bell.voice()), 0.8f / 8);
    EXPECT_EQ(out.Position(bell.voice()), glm::vec3(0, 0, 8));
    bell.mute = true;
    engine.Step(kDt);
    EXPECT_TRUE(bell.isPlaying());
    EXPECT_FALSE(out.Audible(bell.voice()));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeItBecomesActiveAndInactiveStops) {
    AudioSource& bell = Make("Bell", "Train_Bell", true);
    ASSERT_EQ(out.PlaysOf("Train_Bell").size(), 1u);
    AudioVoice first = bell.voice();
    EXPECT_TRUE(bell.isPlaying());

    bell.gameObject().SetActive(false);
    EXPECT_FALSE(out.IsPlaying(first));
    EXPECT_FALSE(bell.isPlaying());
    bell.gameObject().SetActive(true);
    EXPECT_EQ(out.PlaysOf("Train_Bell").size(), 2u);

    bell.SetEnabled(false);
    EXPECT_FALSE(out.IsPlaying(bell.voice()));
    EXPECT_FALSE(bell.isPlaying());

    AudioSource& quiet = Make("Quiet", "Train_Bell", false);
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_EQ(out.PlaysOf("Train_Bell").size(), 2u);
}

TEST_F(AudioSourceTest, DeactivatingAParentStopsTheSourceAndItsOneShots) {
    GameObject& crossing = GameObject::Create("Crossing", scene);
    AudioSource& bell = Make("Bell", "Train_Bell");
    bell.transform().SetParent(&crossing.transform());
    bell.Play();
    bell.PlayOneShot("Klakson-1", 0.5f);
    AudioVoice oneShot = out.played.back().voice;
    EXPECT_FLOAT_EQ(out.Volume(oneShot), 0.5f);
    crossing.SetActive(false);
    EXPECT_FALSE(out.IsPlaying(oneShot));
    EXPECT_EQ(out.PlayingCount(), 0);

    LogCapture log;
    bell.Play();
    EXPECT_TRUE(log.Contains("AudioSource on \"Bell\" cannot play: it is inactive or disabled"));
}

TEST_F(AudioSourceTest, ClipClockRunsWithPitchPausesAndEnds) {
    AudioSource& horn = Make("Horn", "Hoonka-1");  // 2 s
    horn.pitch = 2;
    horn.Play();
    engine.Run(0.5f, kDt);
    EXPECT_FLOAT_EQ(horn.time(), 1);
    horn.Pause();
    engine.Run(1, kDt);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_FLOAT_EQ(horn.time(), 1);
    horn.UnPause();
    engine.Run(0.25f, kDt);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_FLOAT_EQ(horn.time(), 1.5f);
    engine.Run(0.5f, kDt);
    EXPECT_FALSE(horn.isPlaying()) << "2 s of clip at pitch 2 last 1 s";
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySound) {
    AudioSource& horn = Make("Horn", "Hoonka-1");
    horn.Play();
    AudioManager::Play("Klakson-1");
    engine.Run(0.25f, kDt);
    AudioListener::SetPause(true);
    engine.Run(3, kDt);
    EXPECT_TRUE(AudioManager::IsPlaying("Klakson-1"));
    EXPECT_FLOAT_EQ(horn.time(), 0.25f);
    AudioListener::SetPause(false);
    engine.Run(0.5f, kDt);
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));
    EXPECT_FLOAT_EQ(horn.time(), 0.75f);
}

TEST_F(AudioSourceTest, ClipThatIsNeitherItemNorFileWritesOneError) {
    LogCapture log;
    AudioSource& s = Make("Crowd", "Bocah_Calll");
    s.Play();
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "AudioSource on \"Crowd\": \"Bocah_Calll\" is neither an audio item nor a sound file; "
                  "nothing played"});
    EXPECT_TRUE(out.played.empty());
    s.clip = "short.wav";  // a plain file in the audio folder
    s.Play();
    ASSERT_EQ(out.played.size(), 1u);
    EXPECT_EQ(out.played[0].item, "");
    engine.Run(0.625f, kDt);
    EXPECT_FALSE(s.isPlaying());
}
