// The audio manager: named items with their volumes and categories, stopping categories, muting,
// music, clip lengths and the audio list's strict reading.
#include "platform/audio/AudioManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// Plays named items through AudioManager's static calls and reads the outcome from a silent
// backend that keeps a record of what was played and stopped. Engine frames move the audio clock
// on, so sounds run out and fades change only as a test steps. Most checks follow a voice number
// taken right after the call that started it. The last two tests skip the fixture, because they
// are about reading the list itself. The step of 1/32 s adds up without rounding.
constexpr float kDt = 1.0f / 32.0f;
// A path relative to the working directory. It also appears in the recorded clip names and in the
// error texts, so those checks are built from it.
const std::string kFiles = "tests/platform/audio/files/";

// The engine is declared first because the silent output is fetched and dereferenced right after
// it. Each test then begins with the small test list loaded in place of the content's list.
struct AudioManagerTest : ::testing::Test {
    Engine engine;
    SilentAudioBackend& out = *AudioOutput::Silent();
    // ASSERT cannot be used in a constructor, since it returns; a failed load is recorded here and
    // the test still runs.
    AudioManagerTest() { EXPECT_TRUE(AudioManager::LoadList(kFiles + "audio.json")); }
    // Gives the newest voice, or 0 when nothing has been played. Call it before the next Play, or
    // it names another sound.
    AudioVoice Last() const { return out.played.empty() ? 0 : out.played.back().voice; }
};

}  // namespace

TEST_F(AudioManagerTest, PlayRecordsTheItemWithItsVolumeCategoryAndTime) {
    // One second passes first, so the recorded time can be told apart from a default of 0.
    engine.Run(1, kDt);
    AudioManager::Play("Bus_Door");
    AudioManager::Play("Bus_Door", 0.5f);
    AudioManager::Play("Unsorted");
    ASSERT_EQ(out.played.size(), 3u);
    const auto& door = out.played[0];
    EXPECT_EQ(door.item, "Bus_Door");
    EXPECT_EQ(door.clip, kFiles + "short.wav");
    EXPECT_EQ(door.category, "SFX");
    EXPECT_FLOAT_EQ(door.volume, 0.5f * 0.8f);  // item volume times category volume
    EXPECT_FALSE(door.loop);
    EXPECT_FLOAT_EQ(door.time, 1);
    // The volume given to the call is one more factor: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(out.played[1].volume, 0.5f * 0.5f * 0.8f);
    // An item without a category is recorded with an empty name, and no category volume is applied
    // to it.
    EXPECT_EQ(out.played[2].category, "");
    EXPECT_FLOAT_EQ(out.played[2].volume, 1);
    EXPECT_TRUE(AudioManager::IsPlaying("Bus_Door"));
}

// Each bad name costs one log line; nothing is handed to the backend, so the record stays empty.
TEST_F(AudioManagerTest, UnknownItemOrCategoryWritesOneErrorAndNothingHappens) {
    LogCapture log;
    AudioManager::Play("Klakson-9");
    AudioManager::StopCategory("Horns");
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Audio item \"Klakson-9\" does not exist; nothing played",
                                        "Audio category \"Horns\" does not exist; nothing stopped"}));
    EXPECT_TRUE(out.played.empty());
}

TEST_F(AudioManagerTest, StopCategoryStopsOnlyThatCategorysSounds) {
    AudioManager::Play("Klakson-1");
    AudioVoice klakson = Last();
    AudioManager::Play("Hoonka-1");
    AudioVoice hoonka = Last();
    AudioManager::Play("Bus_Door");
    AudioVoice door = Last();

    AudioManager::StopCategory("Klakson");
    AudioManager::StopCategory("Hoonka");
    EXPECT_FALSE(out.IsPlaying(klakson));
    EXPECT_FALSE(out.IsPlaying(hoonka));
    EXPECT_TRUE(out.IsPlaying(door));
    // Stopped voices are listed in the order of the calls. This is compared before Bus_Door is
    // stopped, which would add a third.
    EXPECT_EQ(out.stopped, (std::vector<AudioVoice>{klakson, hoonka}));
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));

    AudioManager::Stop("Bus_Door");
    EXPECT_FALSE(out.IsPlaying(door));
}

// Muting silences a voice but does not hold it back or end it: it is recorded and runs on.
TEST_F(AudioManagerTest, MutedNothingIsAudibleButEveryCallStillRecords) {
    AudioManager::SetMute(true);
    EXPECT_TRUE(AudioManager::IsMuted());
    AudioManager::Play("Hoonka-1");
    AudioVoice v = Last();
    ASSERT_EQ(out.played.size(), 1u);
    EXPECT_TRUE(out.played[0].muted);
    EXPECT_TRUE(out.IsPlaying(v));
    EXPECT_FALSE(out.Audible(v));

    AudioManager::SetMute(false);
    // The same voice becomes audible again without a new Play.
    EXPECT_TRUE(out.Audible(v));
}

TEST_F(AudioManagerTest, SoundsEndAfterTheirClipsLengthAndLoopsGoOn) {
    AudioManager::Play("Klakson-1");  // 0.5 s
    AudioVoice shortVoice = Last();
    AudioManager::Play("Train_Bell");  // a loop
    AudioVoice bell = Last();
    // At 0.375 s the 0.5 s clip is still running; the next 0.25 s take it to 0.625 s, past its
    // end.
    engine.Run(0.375f, kDt);
    EXPECT_TRUE(AudioManager::IsPlaying("Klakson-1"));
    engine.Run(0.25f, kDt);
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));
    EXPECT_FALSE(out.IsPlaying(shortVoice));
    // The stopped list holds only voices ended by a call, which keeps them apart from those that
    // ran out.
    EXPECT_TRUE(out.stopped.empty()) << "a sound that ran out was not stopped by anyone";
    engine.Run(5, kDt);
    EXPECT_TRUE(out.IsPlaying(bell));

    // The audio clock is real time: the paused game (time scale 0.01) does not hold sounds back.
    Time::SetTimeScale(0.01f);
    AudioManager::Play("Klakson-1");
    // In scaled time this would be only 0.00625 s, far too short for the clip to end.
    engine.Run(0.625f, kDt);
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));
}

TEST_F(AudioManagerTest, MusicKeepsTheSameTuneAndReplacesAnother) {
    AudioManager::PlayMusic("Music_Lobby");
    AudioVoice lobby = Last();
    // Asking for the tune already playing starts no second voice, so the music does not jump back
    // to its beginning.
    AudioManager::PlayMusic("Music_Lobby");
    EXPECT_EQ(out.played.size(), 1u);
    EXPECT_TRUE(out.played[0].loop);
    // Another tune takes the place of the first: the lobby voice ends and a new one is recorded.
    AudioManager::PlayMusic("Music_Drive");
    EXPECT_EQ(out.played.size(), 2u);
    EXPECT_FALSE(out.IsPlaying(lobby));
    EXPECT_TRUE(AudioManager::IsPlaying("Music_Drive"));
}

TEST_F(AudioManagerTest, CategoryAndMasterVolumesReachPlayingSounds) {
    AudioManager::Play("Hoonka-1");
    AudioVoice v = Last();
    EXPECT_FLOAT_EQ(out.Volume(v), 0.5f);
    // The volume of a running voice is worked out again: the category goes from 0.5 to 0.2, and
    // the master volume of 0.5 then makes it 0.1.
    AudioManager::SetCategoryVolume("Hoonka", 0.2f);
    EXPECT_FLOAT_EQ(out.Volume(v), 0.2f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(out.Volume(v), 0.1f);
    // A sound started later gets the master volume already in force.
    AudioManager::Play("Klakson-1");
    EXPECT_FLOAT_EQ(out.Volume(Last()), 0.5f);
}

TEST_F(AudioManagerTest, SpatialItemFadesWithTheListenersDistance) {
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& camera = GameObject::Create("Camera", scene);
    // The listener stands at the origin, so the bell at z 4 is 4 away and is heard at 0.8 / 4 =
    // 0.2.
    camera.AddComponent<AudioListener>();
    AudioManager::PlayAt("Train_Bell", {0, 0, 4});
    AudioVoice bell = Last();
    EXPECT_TRUE(out.played.back().spatial);
    EXPECT_FLOAT_EQ(out.Volume(bell), 0.8f / 4);  // category 0.8, logarithmic fade 1/4
    AudioManager::PlayAt("Bus_Door", {0, 0, 4});  // not a spatial item: placed, not faded
    EXPECT_FLOAT_EQ(out.Volume(Last()), 0.4f);

    camera.transform().SetPosition({0, 0, 2});
    // The listener's new place is taken up by a frame. At z 2 the bell is only 2 away, which
    // doubles its volume to 0.4.
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(out.Volume(bell), 0.8f / 2);
    EXPECT_EQ(out.listenerPosition(), glm::vec3(0, 0, 2));
}

TEST(AudioList, TheContentsListLoadsCleanly) {
    Engine engine;
    // The capture has to exist before the list is first asked for, or errors from reading it would
    // be missed.
    LogCapture log;
    const AudioList& list = AudioSystem::Get()->list();  // the content's list, read on first use
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    for (const char* item : {"Klakson-1", "Hoonka-1", "Bus_Door", "Bus_Brake", "Spok2", "Button_OK",
                             "Get_Money", "Use_Money", "Empty_Fuel", "Police_Peluit", "Bocah_Cheer", "Rain",
                             "Thunder", "Wiper_Up", "Wiper_Down", "Winker_1", "Winker_2", "Camera_Click"}) {
        SCOPED_TRACE(item);
        int i = list.FindItem(item);
        // The index is used on the next line, so an item that is not found must end the test here.
        ASSERT_GE(i, 0);
        EXPECT_GT(list.items[size_t(i)].length, 0);
    }
    EXPECT_GE(list.FindCategory("Klakson"), 0);
    EXPECT_GE(list.FindCategory("Hoonka"), 0);
}

// One bad entry does not spoil the list: each gets a single error with its name and the good ones
// stay. Categories are reported before items.
TEST(AudioList, BadEntriesAreReportedByNameAndLeftOut) {
    Engine engine;
    LogCapture log;
    // False means that something was reported, not that nothing was loaded.
    EXPECT_FALSE(AudioManager::LoadList(kFiles + "bad_audio.json"));
    const std::string file = "Audio list " + kFiles + "bad_audio.json: ";
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  file + "category \"SFX\": is declared twice; left out",
                  file + "category \"Loud\": volume must lie within 0..1; left out",
                  file + "item \"Bus_Door\": is declared twice; left out",
                  file + "item \"Spok2\": category \"Brakes\" is not in the list's categories; left out",
                  file + "item \"Wiper_Up\": unknown key \"vol\"; left out",
                  file + "item \"Wiper_Down\": \"loop\" must be a bool, found string; left out",
                  file + "item \"Winker_1\": missing \"file\"; left out",
                  file + "item \"Winker_2\": \"file\" must name a file inside the audio folder; left out",
                  file + "item \"Rain\": file rain.wav does not exist",
              }));
    // Of two entries with the same name the second is dropped, so the item still exists.
    EXPECT_TRUE(AudioManager::HasItem("Bus_Door"));
    // Rain is the one reported entry that is kept: its description is sound and only its sound
    // file is absent.
    EXPECT_TRUE(AudioManager::HasItem("Rain"));
    EXPECT_FALSE(AudioManager::HasItem("Spok2"));
    // A missing file still plays (silently) for its assumed second.
    AudioManager::Play("Rain");
    // The voice is recorded like any other, so callers need no special case for a missing file.
    EXPECT_EQ(AudioOutput::Silent()->played.size(), 1u);
}
