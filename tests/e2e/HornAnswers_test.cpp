// The musical horn answered in both cities: the city keeps its AI buses out from the pool; the
// player's bus pulls up behind one and plays its musical horn with the HUD's button, and the AI bus
// replies a second later while the others, far away, do not; then the demo drive takes the bus
// along the city's route, the player plays the horn at every group that calls for it, each group
// cheers once, and the trip's result shows the answers and pays 100 for each.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetInput.h"
#include "support/TestSupport.h"
#include "traffic/Vant_AIBusSpawner.h"
#include "traffic/Vant_Artificial_Hoonka.h"
#include "traffic/Vant_HoonkaGroup.h"
#include "traffic/Vant_MarvoBusAI.h"
#include "traffic/Vant_ObjectPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kWidth = 1280, kHeight = 720;

struct City {
    const char* name;
    int buses;  // as the city's description places them
};
void PrintTo(const City& c, std::ostream* os) { *os << c.name; }

struct HornDriveTest : ::testing::TestWithParam<City> {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;
    SilentAudioBackend* audio = nullptr;

    void Launch() {
        engine = std::make_unique<Engine>(5);
        PlayerPrefs::SetString("StartCity", GetParam().name);
        audio = AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    ~HornDriveTest() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        return test_support::StepUntil(*engine, kDt, seconds, done, each);
    }
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
    // The player's tap on a widget where the HUD draws it; false when something else took it.
    static bool Tap(const char* name) {
        GameObject* widget = GameObject::Find(name);
        if (!widget) return false;
        glm::vec2 c = CanvasLayout::ComputeScreenRect(*widget, {kWidth, kHeight}).center();
        return WidgetInput::Click(c.x, c.y, kWidth, kHeight);
    }
    // The musical horn; a lesson on the screen is finished first, on its brake button.
    static bool Horn() {
        if (GameObject::Find("Tutorial")) Tap("BrakeControl");
        return Tap("Hoonka1Button");
    }
    static std::vector<Vant_MarvoBusAI*> AIBuses() {
        std::vector<Vant_MarvoBusAI*> out;
        for (Vant_MarvoBusAI* b : FindObjectsOfType<Vant_MarvoBusAI>())
            if (Vant_ObjectPool::IsLive(b->gameObject())) out.push_back(b);
        return out;
    }
    int Replies() const {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += int(audio->PlaysOf("AIHoonka-" + std::to_string(i)).size());
        return n;
    }
    static std::string Label(const char* name) {
        for (Text* t : FindObjectsOfType<Text>(true))
            if (t->gameObject().name == name) return t->text;
        return "<no label " + std::string(name) + ">";
    }
};

TEST_P(HornDriveTest, AnAIBusRepliesAndTheGroupsCheerOnceEachAndTheResultPaysThem) {
    LogCapture log;
    Launch();
    const glm::vec3 start = Bus().transform().position();
    const glm::quat startRotation = Bus().transform().rotation();
    std::vector<Vant_MarvoBusAI*> buses = AIBuses();
    ASSERT_EQ(int(buses.size()), GetParam().buses) << "the city's AI buses are out";

    // Behind an AI bus standing at its start: a horn, and a reply from it a second later.
    Run(0.5f);
    Transform& ai = buses[0]->transform();
    Vant_BusElementAssistant::SpawnBus(ai.position() - ai.forward() * 16.0f + glm::vec3(0, 0.3f, 0),
                                       ai.rotation());
    Run(0.5f);
    Vant_Artificial_Hoonka* near = buses[0]->GetComponent<Vant_Artificial_Hoonka>();
    ASSERT_TRUE(near->listening()) << "the AI bus hears the player within its range";
    const int repliesBefore = Replies();
    ASSERT_TRUE(Horn());
    Run(0.9f);
    EXPECT_EQ(Replies(), repliesBefore) << "not before a second";
    Run(0.2f);
    EXPECT_EQ(near->replies(), 1);
    EXPECT_EQ(Replies(), repliesBefore + 1) << "only the bus within range replies";
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 0) << "a bus's reply is no group's cheer";

    // The demo drive from the city's start, with the horn played wherever a group calls for it.
    Vant_BusElementAssistant::SpawnBus(start, startRotation);
    Run(0.5f);
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->buysEmergencyFuel = true;
    std::set<const Vant_HoonkaGroup*> cheered;
    int horns = 0, atTripEnd = -1, shownAfter = -1;
    std::string shownCount, shownBonus;
    Vant_GameManager::OnTripEnd.Add(Delegate<>::Bind(this, 1, [&] {
        if (atTripEnd < 0) atTripEnd = Vant_BusElementAssistant::HoonkaCount();
    }));
    auto each = [&] {
        if (atTripEnd >= 0) {
            // The result as the dialog shows it, a frame after the trip's end.
            if (shownAfter < 0 && ++shownAfter >= 0) {
                shownCount = Label("HoonkaResult");
                shownBonus = Label("HoonkaBonusResult");
            }
            return;
        }
        for (Vant_HoonkaGroup* g : FindObjectsOfType<Vant_HoonkaGroup>()) {
            if (g->cheering()) cheered.insert(g);
            if (!g->isActive) continue;
            // Twice: a group cheers only once.
            for (int i = 0; i < 2; ++i) horns += Horn() ? 1 : 0;
        }
    };
    ASSERT_TRUE(RunUntil([&] { return shownAfter >= 0; }, 900, each)) << "the trip ends at a terminal";
    EXPECT_GE(cheered.size(), 1u) << "the route passes a calling group";
    EXPECT_EQ(atTripEnd, int(cheered.size())) << "one answer per group, after " << horns << " horns";
    EXPECT_EQ(int(audio->PlaysOf("Bocah_Cheer").size()), int(cheered.size()));
    EXPECT_EQ(shownCount, std::to_string(cheered.size()));
    EXPECT_EQ(shownBonus, std::to_string(100 * cheered.size()));
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

INSTANTIATE_TEST_SUITE_P(BothCities, HornDriveTest, ::testing::Values(City{"Jakarta", 4}, City{"Bandung", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
