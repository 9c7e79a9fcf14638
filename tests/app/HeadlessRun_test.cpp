// Headless runs: a scripted drive is the same run every time (same seed and script, same trace),
// the script's inputs reach the bus and the widgets, and the trace records what happened.
#include "app/host/GameHost.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/Trace.h"

#include "AppTestSupport.h"
#include "core/Vant_GameManager.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace trayek {
namespace {

using app_test::ReadFile;
using app_test::TempDir;
namespace fs = std::filesystem;
using app_test::WriteFile;

struct RunResult {
    std::string trace;
    glm::vec3 busStart{0.0f}, busEnd{0.0f};
    float speed = 0;
    int64_t frames = 0;
};

// One headless run of the demo drive. The profile folder is made afresh at the same place, so
// two runs see the same files.
RunResult RunDemo(const TempDir& dir, const std::string& script, uint64_t seed, double seconds) {
    fs::remove_all(dir / "profile");
    WriteFile(dir / "script.json", script);
    AppOptions o;
    o.mode = AppMode::Headless;
    o.scene = "Demo";  // the small built-in test drive
    o.seed = seed;
    o.seconds = seconds;
    o.profileDir = (dir / "profile").string();
    o.scriptFile = (dir / "script.json").string();
    o.traceFile = (dir / "trace.jsonl").string();
    RunResult r;
    {
        GameHost host(o);
        std::string error;
        EXPECT_TRUE(host.Start(error)) << error;
        host.BeginFrame(0);
        host.Step(HeadlessRunner::kFrameStep);
        GameObject* bus = GameObject::FindWithTag("Player");
        EXPECT_NE(bus, nullptr);
        if (bus) r.busStart = bus->transform().position();
        r.frames = 1 + HeadlessRunner::RunFrames(host, HeadlessRunner::FrameLimit(o) - 1);
        if (bus) {
            r.busEnd = bus->transform().position();
            if (auto* v = bus->GetComponent<VehicleController>()) r.speed = v->speed();
        }
        // What the game would report through its hook lands in the same file.
        GameTrace::Write("money", {{"delta", 25}});
        Trace::Close();
    }
    r.trace = ReadFile(dir / "trace.jsonl");
    return r;
}

const char* kDrive = R"([
    {"at": 0, "control": "throttle", "value": 1},
    {"at": 2, "control": "steer", "value": 0.4},
    {"at": 3, "key": "C"},
    {"at": 3.5, "click": "#NoSuchButton"},
    {"at": 4, "control": "throttle", "value": 0},
    {"at": 4, "control": "brake", "value": 1}])";

TEST(HeadlessRun, ScriptedDriveRepeatsExactly) {
    TempDir dir;
    RunResult a = RunDemo(dir, kDrive, 7, 6);
    RunResult b = RunDemo(dir, kDrive, 7, 6);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.busEnd, b.busEnd);
    EXPECT_EQ(a.frames, 360);
    // The throttle moved the bus; the brake slowed it again.
    EXPECT_GT(glm::length(a.busEnd - a.busStart), 5.0f);
    EXPECT_LT(a.speed, 15.0f);
    // The trace names the scene load, the failed click (an error line, with its time) and the
    // game's own report.
    EXPECT_NE(a.trace.find(R"({"t":0.017,"frame":1,"kind":"scene","mode":"single","scene":"Demo"})"),
              std::string::npos)
        << a.trace;
    EXPECT_NE(
        a.trace.find(
            R"("kind":"log","level":"error","text":"Script step 3: no active object with id \"NoSuchButton\" to click"})"),
        std::string::npos)
        << a.trace;
    EXPECT_NE(a.trace.find(R"("kind":"money","delta":25})"), std::string::npos) << a.trace;
    for (size_t at = 0, next; at < a.trace.size(); at = next + 1) {
        next = a.trace.find('\n', at);
        ASSERT_NE(next, std::string::npos) << "every line ends";
        EXPECT_TRUE(nlohmann::json::accept(a.trace.substr(at, next - at))) << a.trace.substr(at, next - at);
    }
}

TEST(HeadlessRun, AnotherScriptIsAnotherRun) {
    TempDir dir;
    RunResult a = RunDemo(dir, kDrive, 7, 6);
    RunResult b = RunDemo(dir, R"([{"at": 0, "control": "throttle", "value": 0.3}])", 7, 6);
    EXPECT_NE(a.busEnd, b.busEnd);
}

TEST(HeadlessRun, QuitStepEndsTheRun) {
    TempDir dir;
    RunResult r = RunDemo(dir, R"([{"at": 1, "quit": true}])", 1, 10);
    EXPECT_EQ(r.frames, 61);
}

// "#id" is the id a scene or template file gave the object (a template copy's inner objects keep
// their template's ids, as the HUD's door button does); a plain text is the object's name.
TEST(HeadlessRun, ScriptClicksAWidgetByIdOrByName) {
    TempDir dir;
    WriteFile(dir / "script.json", R"([
        {"at": 0.5, "click": "#doorButton"},
        {"at": 0.52, "click": "DoorButton"},
        {"at": 0.54, "click": "#hud"},
        {"at": 0.56, "click": "doorButton"},
        {"at": 0.58, "click": "#DoorButton"},
        {"at": 0.6, "click": "Locked"}])");
    AppOptions o;
    o.mode = AppMode::Headless;
    o.scene = "Demo";  // the small built-in test drive
    o.profileDir = (dir / "profile").string();
    o.scriptFile = (dir / "script.json").string();
    GameHost host(o);
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    host.BeginFrame(0);
    host.Step(HeadlessRunner::kFrameStep);
    TemplateLibrary::AddSource("Panel", R"({"format": 1, "objects": [
        {"id": "panel", "name": "Panel", "components": [{"type": "Button"}]},
        {"id": "doorButton", "name": "DoorButton", "parent": "#panel", "components": [{"type": "Button"}]}]})");
    ASSERT_TRUE(SceneFile::LoadFromString(R"({"format": 1, "objects": [{"id": "hud", "template": "Panel"}]})",
                                          "scenes/Test.json", SceneManager::GetActiveScene()));
    int doorClicks = 0, panelClicks = 0, lockedClicks = 0;
    GameObject* door = GameObject::Find("DoorButton");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->sceneId, "doorButton");
    door->GetComponent<Button>()->onClick.AddListener(
        Delegate<>::Bind(&doorClicks, 1, [&] { ++doorClicks; }));
    GameObject* panel = GameObject::Find("Panel");
    ASSERT_NE(panel, nullptr);
    panel->GetComponent<Button>()->onClick.AddListener(
        Delegate<>::Bind(&panelClicks, 1, [&] { ++panelClicks; }));
    Button& locked = GameObject::Create("Locked").AddComponent<Button>();
    locked.interactable = false;
    locked.onClick.AddListener(Delegate<>::Bind(&lockedClicks, 1, [&] { ++lockedClicks; }));
    LogCapture log;
    HeadlessRunner::RunFrames(host, 60);
    EXPECT_EQ(doorClicks, 2) << "by its id and by its name";
    EXPECT_EQ(panelClicks, 1) << "the copy goes by the id its scene gave it";
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Script step 3: no active object \"doorButton\" to click",
                                        "Script step 4: no active object with id \"DoorButton\" to click"}));
    EXPECT_TRUE(log.Contains("Script step 5: \"Locked\" cannot be used now; the click does nothing"));
}

TEST(HeadlessRun, StartRefusesWhatCannotBeHad) {
    TempDir dir;
    struct Case {
        const char* name;
        AppOptions options;
        std::string error;
    };
    AppOptions unknownScene;
    unknownScene.scene = "Atlantis";
    AppOptions badScript;
    badScript.scriptFile = (dir / "bad.json").string();
    WriteFile(dir / "bad.json", R"([{"at": 1, "kee": "E"}])");
    AppOptions storeTrace;
    storeTrace.scene = "Demo";
    storeTrace.traceFile = (dir / "profile" / "profile.db").string();
    AppOptions walTrace = storeTrace;
    walTrace.traceFile = (dir / "profile" / ".." / "profile" / "profile.db-wal").string();
    AppOptions badTrace;
    badTrace.scene = "Demo";
    badTrace.traceFile = "/proc/no-such-place/trace.jsonl";
    const Case cases[] = {
        {"unknown scene", unknownScene,
         "scene \"Atlantis\" is not in the content (no content/scenes/Atlantis.json) and is not the built-in "
         "\"Demo\""},
        {"bad script", badScript,
         "Script \"" + (dir / "bad.json").string() +
             "\": step 0, field \"kee\": unknown field (expected at, control and value, key, click or quit)"},
        {"bad trace", badTrace, "trace file \"/proc/no-such-place/trace.jsonl\" cannot be written"},
        {"trace on the store", storeTrace,
         "trace file \"" + (dir / "profile" / "profile.db").string() +
             "\" is the profile's store; name another file"},
        {"trace on the store's log", walTrace,
         "trace file \"" + walTrace.traceFile + "\" is the profile's store; name another file"},
    };
    for (const Case& c : cases) {
        AppOptions o = c.options;
        o.profileDir = (dir / "profile").string();
        GameHost host(o);
        std::string error;
        EXPECT_FALSE(host.Start(error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// A content folder without the start scene, or with one that does not load, is an error the
// caller can see in the exit code, never a built-in stand-in scene.
TEST(HeadlessRun, AStartSceneThatCannotLoadFailsTheRun) {
    TempDir dir;
    const char* saved = std::getenv("TRAYEK_CONTENT");
    const std::string keep = saved ? saved : "";
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "broken" / "scenes");
    WriteFile(dir / "broken" / "scenes" / "Splash.json", R"({"format": 1, "objects": [{"id": 1e400}]})");
    {
        AppOptions o;
        o.contentDir = (dir / "empty").string();
        o.profileDir = (dir / "profile").string();
        GameHost host(o);
        std::string error;
        EXPECT_FALSE(host.Start(error));
        EXPECT_EQ(error, "the start scene \"Splash\" is not in the content (no content/scenes/Splash.json)");
    }
    {
        AppOptions o;
        o.contentDir = (dir / "broken").string();
        o.profileDir = (dir / "profile").string();
        o.frames = 600;
        LogCapture log;
        EXPECT_EQ(HeadlessRunner::Run(o), 1);
        EXPECT_TRUE(log.ContainsSubstring("content/scenes/Splash.json: not valid JSON: number overflow"));
        EXPECT_TRUE(log.Contains("trayek: the start scene \"Splash\" could not be loaded"));
        EXPECT_TRUE(log.ContainsSubstring("Ran 2 frames")) << "the run stops once the start scene failed";
    }
    if (saved)
        setenv("TRAYEK_CONTENT", keep.c_str(), 1);
    else
        unsetenv("TRAYEK_CONTENT");
}

// A time limit too long to count in frames is no limit at all, never none.
TEST(HeadlessRun, AHugeTimeLimitIsNoLimit) {
    AppOptions o;
    for (double s : {1.5e17, 1e18, 1e300}) {
        o.seconds = s;
        EXPECT_GT(HeadlessRunner::FrameLimit(o), int64_t(1) << 60) << s;
    }
    o.seconds = 1e300;
    EXPECT_EQ(HeadlessRunner::FrameLimit(o), INT64_MAX);
    o.seconds = 10;
    EXPECT_EQ(HeadlessRunner::FrameLimit(o), int64_t(std::llround(10 / double(HeadlessRunner::kFrameStep))));
}

// The headless demo drive: with --seconds it drives trip after trip for that long, printing each
// trip; without, its run ends with the first trip.
TEST(HeadlessRun, TheDemoDrivesTripAfterTripUntilItsSecondsAreUp) {
    struct Case {
        const char* name;
        std::optional<double> seconds;
        int minTrips, maxTrips;
        bool ranToTheEnd;
    };
    // The first trip ends within about 600 s: a run that goes on to its end after it did not quit
    // there (without --seconds the run ends with that trip).
    const Case cases[] = {
        {"with --seconds 700", 700.0, 1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        AppOptions o;
        o.mode = AppMode::Headless;
        o.demo = true;
        o.seconds = c.seconds;
        o.profileDir = (dir / "profile").string();
        LogCapture log;
        EXPECT_EQ(HeadlessRunner::Run(o), 0);
        int trips = 0;
        bool ranAll = false;
        for (const std::string& line : log.Infos()) {
            if (line.rfind("Demo: trip ended at ", 0) == 0) ++trips;
            if (line.rfind("Ran 42000 frames (700.00 s", 0) == 0) ranAll = true;
        }
        EXPECT_GE(trips, c.minTrips);
        EXPECT_LE(trips, c.maxTrips);
        EXPECT_EQ(ranAll, c.ranToTheEnd);
        EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    }
}

// On a gamepad B is the horn in the drive and the back button elsewhere: honking does not pause
// the drive, while Esc (and the pad's Back) still do, and B still closes the pause menu.
TEST(HeadlessRun, ThePadsHornButtonHonksWithoutPausingTheDrive) {
    TempDir dir;
    WriteFile(dir / "script.json", R"([
        {"at": 3, "key": "Pad b"},
        {"at": 4, "key": "Escape"},
        {"at": 4.5, "key": "Pad b"},
        {"at": 5, "key": "Pad back"}])");
    AppOptions o;
    o.mode = AppMode::Headless;
    o.scene = "Essential";
    o.seconds = 5.5;
    o.profileDir = (dir / "profile").string();
    o.scriptFile = (dir / "script.json").string();
    o.traceFile = (dir / "trace.jsonl").string();
    EXPECT_EQ(HeadlessRunner::Run(o), 0);
    std::vector<std::string> pauses;
    std::istringstream lines(ReadFile(dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"dialog\":\"Pause\"") != std::string::npos)
            pauses.push_back(nlohmann::json::parse(line).value("action", ""));
    EXPECT_EQ(pauses, (std::vector<std::string>{"shown", "closed", "shown"}))
        << "Esc paused, B resumed, the pad's Back paused again; the horn at 3 s paused nothing";
}

// The traffic offer leaves the driving keys to the bus: Space (the handbrake) and the pad's B (the
// horn) do not press its buttons, while Enter still takes the offer.
TEST(HeadlessRun, TheTrafficOfferDoesNotTakeTheHandbrakeOrTheHorn) {
    TempDir dir;
    WriteFile(dir / "script.json", R"([
        {"at": 5, "key": "Space"},
        {"at": 5.5, "key": "Pad b"},
        {"at": 5.6, "key": "Pad a"},
        {"at": 6, "key": "Return"}])");
    AppOptions o;
    o.mode = AppMode::Headless;
    o.scene = "Essential";
    o.profileDir = (dir / "profile").string();
    o.scriptFile = (dir / "script.json").string();
    o.traceFile = (dir / "trace.jsonl").string();
    {
        GameHost host(o);
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The offer comes at 2.5 s; its own ad's loading panel covers it for two seconds.
        for (int frame = 0; frame < int(6.5 * 60); ++frame) {
            if (frame == 150) Vant_GameManager::StartTrafficStuck("REMOVE THE QUEUE");
            host.BeginFrame(frame * double(HeadlessRunner::kFrameStep));
            host.Step(HeadlessRunner::kFrameStep);
        }
        EXPECT_NE(GameObject::Find("AIRemoval"), nullptr) << "neither B nor A dismissed the offer";
        Trace::Close();
    }
    // The game seconds of the rewarded requests: the offer's own, and Enter's.
    std::vector<double> requests;
    std::istringstream lines(ReadFile(dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"request\":\"rewarded\"") != std::string::npos)
            requests.push_back(nlohmann::json::parse(line).value("t", 0.0));
    ASSERT_EQ(requests.size(), 2u) << "the offer asks once; only Enter asks again";
    EXPECT_LT(requests[0], 2.9);
    EXPECT_GT(requests[1], 5.9);
}

}  // namespace
}  // namespace trayek
