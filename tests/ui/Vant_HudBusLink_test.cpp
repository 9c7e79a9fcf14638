// The HUD's link to the bus: the desktop keys press the same controls as the HUD's buttons, the
// door key works only where the door button is offered, the pause key pauses, and widgets the
// scene gave the bus itself are left as they are.
#include "ui/Vant_HudBusLink.h"

#include "HudFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace trayek;
using ui_test::HudTest;

namespace {

// Loads the HUD and places the bus before each test. Tests that must prepare the store or scene
// first, or need a bus not yet placed, use HudTest and call Load themselves.
struct HudBusLinkTest : HudTest {
    void SetUp() override {
        Load();
        Spawn();
    }
    // One frame with the control down, then one with it up again.
    void Press(InputControl c) {
        // The released frame ends the press, so the same key can be pressed again straight away,
        // as the pause and door tests do.
        keys.Hold({c});
        Step();
        keys.Hold({});
        Step();
    }
    bool WiperOn() { return Object("Wiper").GetComponent<Animator>()->GetBool("BoolOn"); }
    // The stored slot is a zero-based index while the sounds are numbered from one: a stored 1
    // plays Hoonka-2.
    std::string Tune2() const { return "Hoonka-" + std::to_string(Vant_EasySaveManager::HoonkaB() + 1); }
    // Play counts taken just before a key is pressed. Plays add up over the cases of one test, so
    // a case looks for one more than before, not for a total of one.
    int tune1Before = 0, tune2Before = 0;
};

// The cabin bar as drawn: its width, and the problems of its row of buttons (a gap where a hidden
// button was, a button out of the bar, buttons not evenly spaced).
struct CabinBar {
    float width = 0;
    std::vector<std::string> problems;
};
// Walks the bar's children in order, carrying the right edge of the last visible button. With the
// bar at x 100 and buttons 76 wide, the first must start at 106 and end at 182, and the next must
// start at 188.
CabinBar DrawnCabinBar(HudTest& hud) {
    const glm::vec2 screen(HudTest::kWidth, HudTest::kHeight);
    const UIRect bar = CanvasLayout::ComputeScreenRect(hud.Object("Controls"), screen);
    CabinBar out{bar.width, {}};
    float edge = bar.x;
    for (Transform* t : hud.Object("Controls").transform().children()) {
        const GameObject& button = t->gameObject();
        // A hidden button leaves the edge where it was, so room still kept for it shows up as too
        // wide a gap before the next button.
        if (!button.activeSelf()) continue;
        const UIRect r = CanvasLayout::ComputeScreenRect(button, screen);
        if (std::abs(r.x - edge - 6) > 0.5f)
            out.problems.push_back(button.name + " is not 6 after the one before");
        if (r.y < bar.y || r.yMax() > bar.yMax()) out.problems.push_back(button.name + " leaves the bar");
        edge = r.xMax();
    }
    // The same gap must close the row; this catches a bar that kept its full width after its last
    // button was hidden.
    if (std::abs(bar.xMax() - edge - 6) > 0.5f)
        out.problems.push_back("the bar does not end 6 after its last button");
    return out;
}

}  // namespace

TEST_F(HudBusLinkTest, EachCabinKeyWorksTheBus) {
    struct Case {
        const char* name;
        InputControl key;
        std::function<bool(HudBusLinkTest&)> happened;
    };
    const Case cases[] = {
        {"lights", InputControl::Lights,
         [](HudBusLinkTest&) { return Vant_BusElementAssistant::_Instance->lightIndex == 1; }},
        {"left indicator", InputControl::IndicatorLeft,
         [](HudBusLinkTest& t) { return t.Shown("SeinLeft") && !t.Shown("SeinRight"); }},
        {"right indicator", InputControl::IndicatorRight,
         [](HudBusLinkTest& t) { return t.Shown("SeinRight") && !t.Shown("SeinLeft"); }},
        {"hazards", InputControl::Hazards,
         [](HudBusLinkTest& t) { return t.Shown("SeinLeft") && t.Shown("SeinRight"); }},
        {"wiper", InputControl::Wiper, [](HudBusLinkTest& t) { return t.WiperOn(); }},
        {"musical horn 1", InputControl::MusicalHorn1,
         [](HudBusLinkTest& t) { return t.Plays("Hoonka-1") == t.tune1Before + 1; }},
        {"musical horn 2", InputControl::MusicalHorn2,
         [](HudBusLinkTest& t) { return t.Plays(t.Tune2()) == t.tune2Before + 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key from the bus's resting state: lights off, no signal, wiper still.
        Vant_BusElementAssistant::_Instance->lightIndex = 0;
        for (const char* sign : {"SeinLeft", "SeinRight"}) Object(sign).SetActive(false);
        // The hazard state is a flag apart from the signs, so hiding the signs does not by itself
        // clear it.
        Vant_BusElementAssistant::_Instance->emergency = false;
        if (WiperOn()) Object("Wiper").GetComponent<Animator>()->SetBool("BoolOn", false);
        tune1Before = Plays("Hoonka-1");
        tune2Before = Plays(Tune2());
        Press(c.key);
        EXPECT_TRUE(c.happened(*this));
    }
}

TEST_F(HudBusLinkTest, TheHornSoundsWhileItsKeyIsHeld) {
    keys.Hold({InputControl::Horn});
    Step();
    EXPECT_EQ(Plays("Klakson-1"), 1);
    // A horn started anew on each frame would have counted eleven plays by now.
    Step(10);
    EXPECT_EQ(Plays("Klakson-1"), 1);  // held, not repeated
    EXPECT_TRUE(AudioManager::IsPlaying("Klakson-1"));
    keys.Hold({});
    Step();
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));
}

TEST_F(HudBusLinkTest, TheDoorKeyWorksOnlyWhereTheDoorButtonIsOffered) {
    // The same key does three things here: nothing without an offer, then it opens the door, then
    // it closes it.
    Press(InputControl::Door);
    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
    Vant_BusElementAssistant::ToggleDoorButton(true);
    Press(InputControl::Door);
    EXPECT_TRUE(Vant_BusElementAssistant::DoorOpen());
    Press(InputControl::Door);
    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
}

TEST_F(HudBusLinkTest, ThePauseKeyAndTheResumeButtonPauseAndResume) {
    Press(InputControl::Pause);
    EXPECT_TRUE(Shown("Pause"));
    // Pausing slows time to a hundredth instead of stopping it, and the next press must still be
    // read at that speed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    Press(InputControl::Pause);
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    Press(InputControl::Pause);
    ASSERT_TRUE(Click("PauseResume"));
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(HudTest, CabinKeysWaitUntilTheBusIsPlaced) {
    Load();
    keys.Hold({InputControl::Lights});
    Step();
    EXPECT_EQ(bus->lightIndex, 0);
}

TEST_F(HudTest, WidgetsTheSceneGaveTheBusStayTheBussOwn) {
    // The scene overrides a single field, the fuel gauge. The link must keep that one and still
    // fill fields left empty, such as the door button.
    Load(R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
      {"id": "gauge", "name": "SceneGauge", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled"}}]},
      {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"fuelImg": "#gauge:Image"}}},
      {"id": "hud", "template": "Hud"}]})");
    EXPECT_EQ(bus->fuelImg.Get(), Object("SceneGauge").GetComponent<Image>());
    EXPECT_EQ(bus->doorButton.Get(), &Object("DoorButton"));  // the rest come from the HUD
}

TEST_F(HudTest, WithoutABoughtStrobeTheStrobeButtonIsHiddenAndTheKeyDoesNothing) {
    Load();
    Spawn();
    keys.Hold({InputControl::Strobe});
    Step();
    keys.Hold({});
    Step();
    EXPECT_FALSE(Object("StrobeButton").activeSelf());
    EXPECT_FALSE(Object("Strobo").activeSelf());
    const CabinBar bar = DrawnCabinBar(*this);
    EXPECT_EQ(bar.problems, std::vector<std::string>{}) << "the bar closes up around the hidden button";
    EXPECT_FLOAT_EQ(bar.width, 826);
}

TEST_F(HudTest, TheStrobeKeyAndButtonSwitchABoughtStrobe) {
    // Stored before Load, so the strobe is already owned and chosen when the HUD and the bus
    // start.
    Vant_EasySaveManager::SetStroboUnlocked(1, true);
    Vant_EasySaveManager::SetUSED_STROBO(1);
    Load();
    Spawn();
    EXPECT_TRUE(Shown("StrobeButton"));
    const CabinBar bar = DrawnCabinBar(*this);
    EXPECT_EQ(bar.problems, std::vector<std::string>{});
    // The row grows by 82 over the 826 without a strobe: 76 for the button and 6 for its gap.
    EXPECT_FLOAT_EQ(bar.width, 908) << "the bar widens for the strobe button";
    keys.Hold({InputControl::Strobe});
    Step();
    keys.Hold({});
    Step();
    EXPECT_TRUE(Object("Strobo").activeSelf());
    // Key and button flip the same state: what the key switched on, the button switches off.
    ASSERT_TRUE(Click("StrobeButton"));
    Step();
    EXPECT_FALSE(Object("Strobo").activeSelf());
}
