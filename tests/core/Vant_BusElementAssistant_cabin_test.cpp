// The player's bus, cabin side, in the driving scene read from its file: the door with its zone
// event, camera and brake hold, indicators and hazard lights, head lights, horns, strobe, the
// spawner switch, the camera-view listeners and the bought appearance.
#include "core/DrivingSceneFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneEvent.h"
#include "platform/render/Projector.h"
#include "ui/Vant_UIToggleSprite.h"
#include "world/Vant_StroboController.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

using namespace trayek;
using core_test::DrivingSceneTest;

namespace {

// The zone's listener and both door events write to this one list, so its order shows who was
// called first. It outlives a single test, which is why SetUp clears it.
std::vector<std::string> heard;

// A stop's zone: its event is what the bus raises when its door opens there.
struct Zone : Component {
    SceneEvent OnBusStop;
    int boarded = 0;
    std::string seen;  // the bus as the zone's listener found it
    // Takes a snapshot of the bus at the moment of the call, because view, brake and door have
    // already changed by the time ToggleDoor returns to the test.
    void Board() {
        ++boarded;
        Vant_BusElementAssistant& bus = *Vant_BusElementAssistant::_Instance;
        // The cast cuts the brake to a whole number, so a partial brake such as 0.9 would also
        // read 0 here.
        seen = "view " + std::to_string(bus.cam->currentView()) + ", brake " +
               std::to_string(int(Vant_BusElementAssistant::Vehicle()->controls().brake)) + ", door " +
               (Vant_BusElementAssistant::DoorOpen() ? "open" : "shut");
        heard.push_back("zone");
    }
    void DoorOpened() { heard.push_back("OnBusDoorOpen"); }
    void DoorClosed() { heard.push_back("OnBusDoorClose"); }
};

struct BusCabinTest : DrivingSceneTest {
    Zone* zone = nullptr;
    VehicleController* vehicle = nullptr;
    Animator* door = nullptr;

    // The vehicle and the door are looked up only after Load and Spawn have run. The two door
    // sprites get different paths so that a test can tell from the path alone which one the button
    // carries.
    void SetUp() override {
        heard.clear();
        Load();
        Spawn();
        vehicle = Vant_BusElementAssistant::Vehicle();
        door = &Get<Animator>("Door");
        Vant_UIManager::Instance->doorOpen = AssetRef("hud/door-open.png");
        Vant_UIManager::Instance->doorClose = AssetRef("hud/door-close.png");
        zone = &GameObject::Create("Halte", scene).AddComponent<Zone>();
        zone->OnBusStop.AddListener(zone, &Zone::Board);
        // Both door events are static rather than members of the bus object, so the zone is passed
        // along as the owner of its handlers.
        Vant_BusElementAssistant::OnBusDoorOpen.Add(zone, &Zone::DoorOpened);
        Vant_BusElementAssistant::OnBusDoorClose.Add(zone, &Zone::DoorClosed);
    }
    // The door as a stop offers it: the button shows and the stop's event is the bus's slot.
    void OfferDoor() {
        Vant_BusElementAssistant::ToggleDoorButton(true);
        // The reference pairs the event with the component that holds it. That lets the slot read
        // as empty once the zone is destroyed, which a test below relies on.
        Vant_BusElementAssistant::OnDoorOpen = SceneEventRef(*zone, zone->OnBusStop);
    }
    // Packs the four objects into digits in the order left, left lamp, right, right lamp, and adds
    // " hazard" while the emergency flag is set. The right indicator alone gives "0011".
    std::string Signals() const {
        std::string s;
        for (const char* name : {"SeinKiri", "BinarSeinKiri", "SeinKanan", "BinarSeinKanan"})
            s += Shown(name) ? '1' : '0';
        return s + (bus->emergency ? " hazard" : "");
    }
    // Both projectors must reach equally far. A mismatch is reported as a failure, but the left
    // value is still returned, so the caller's own check runs as well.
    float Reach() const {
        float left = Get<Projector>("LightLeft").farClipPlane;
        EXPECT_EQ(left, Get<Projector>("LightRight").farClipPlane);
        return left;
    }
    glm::vec2 Lamp() const { return bus->lampMaterial->mainTextureOffset; }
};

}  // namespace

// One press has to do everything within the call: no frame is stepped between ToggleDoor and the
// checks.
TEST_F(BusCabinTest, OpeningRaisesTheZoneFirstThenDoorViewBrakeAndAnimation) {
    OfferDoor();
    ASSERT_TRUE(Shown("DoorButton"));
    ASSERT_EQ(bus->cam->currentView(), DrivingCamera::kChaseView);
    Vant_BusElementAssistant::ToggleDoor();

    EXPECT_EQ(heard, (std::vector<std::string>{"zone", "OnBusDoorOpen"}));
    // The zone is called while the brake is still 0 and the door still counts as shut, so a stop's
    // handler cannot count on a held bus or an open door.
    EXPECT_EQ(zone->seen, "view 2, brake 0, door shut");
    EXPECT_TRUE(Vant_BusElementAssistant::DoorOpen());
    // camID keeps the view the player had before the door view took over; closing the door needs
    // it to go back there.
    EXPECT_EQ(bus->camID, DrivingCamera::kChaseView);
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kDoorView);
    // The hold is made of three parts that belong together: full brake, gas cut and no player
    // control. Closing has to release them again, or the bus could not drive on.
    EXPECT_FLOAT_EQ(vehicle->controls().brake, 1);
    EXPECT_TRUE(vehicle->gasCut);
    EXPECT_FALSE(vehicle->canControl);
    // Opening and closing share the one "Door" state. The speed gives the direction: 1 here, -1
    // when closing.
    EXPECT_FLOAT_EQ(door->GetFloat("speed"), 1);
    EXPECT_TRUE(door->GetCurrentAnimatorStateInfo().IsName("Door"));
    // The button pictures what the next press will do, so an open door shows the closing sprite.
    EXPECT_EQ(Get<Image>("DoorButton").sprite.path, "hud/door-close.png");
    EXPECT_EQ(Plays("Bus_Door"), 1);
}

TEST_F(BusCabinTest, ClosingRestoresTheBusAndASecondOpeningCallsNobody) {
    OfferDoor();
    // Starts from the cabin view rather than the chase view, so that a close which merely went
    // back to a fixed outside view would be noticed.
    bus->cam->SwitchView(DrivingCamera::kCabinView);
    Vant_BusElementAssistant::ToggleDoor();
    // Forgets the calls of the opening, leaving only what the closing raises to compare.
    heard.clear();
    Vant_BusElementAssistant::ToggleDoor();

    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
    EXPECT_EQ(heard, (std::vector<std::string>{"OnBusDoorClose"}));
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kCabinView);
    EXPECT_FALSE(Shown("DoorButton"));
    // Closing drops the listeners of the zone's event itself, so one offer of the door serves one
    // boarding.
    EXPECT_EQ(zone->OnBusStop.ListenerCount(), 0u);
    EXPECT_TRUE(vehicle->canControl);
    EXPECT_FALSE(vehicle->gasCut);
    EXPECT_FLOAT_EQ(door->GetFloat("speed"), -1);
    AnimatorStateInfo state = door->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(state.IsName("Door"));
    // Played backwards, the animation has to begin at its end. From time 0 there would be nothing
    // left to play at speed -1.
    EXPECT_FLOAT_EQ(state.normalizedTime, 1);
    EXPECT_EQ(Get<Image>("DoorButton").sprite.path, "hud/door-open.png");
    EXPECT_EQ(Plays("Bus_Door"), 2);

    // The slot keeps the zone's event, but its listeners are gone.
    Vant_BusElementAssistant::ToggleDoor();
    // The count is still 1 from the first opening. An event without listeners is no obstacle: the
    // bus goes on to its door view.
    EXPECT_EQ(zone->boarded, 1);
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kDoorView);
}

// Covers the two ways the slot can be empty: never filled, and filled by a zone that has since
// been destroyed.
TEST_F(BusCabinTest, WithoutAZoneOrOnceItIsGoneTheDoorStillOpens) {
    Vant_BusElementAssistant::ToggleDoor();  // no zone has offered the door yet
    EXPECT_EQ(heard, (std::vector<std::string>{"OnBusDoorOpen"}));
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kDoorView);
    EXPECT_FALSE(vehicle->canControl);
    // Shuts the door again so that the toggle after the zone's removal is an opening.
    Vant_BusElementAssistant::ToggleDoor();

    OfferDoor();
    DestroyImmediate(&zone->gameObject());  // the zone's map was unloaded
    // Nobody has reset the slot; it turns false by itself because its owner is gone. The bus can
    // therefore test it before raising the event instead of calling into a destroyed zone.
    EXPECT_FALSE(Vant_BusElementAssistant::OnDoorOpen);
    heard.clear();
    Vant_BusElementAssistant::ToggleDoor();
    EXPECT_TRUE(Vant_BusElementAssistant::DoorOpen());
    EXPECT_EQ(bus->cam->currentView(), DrivingCamera::kDoorView);
    Vant_BusElementAssistant::ToggleDoor();
    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
}

TEST_F(BusCabinTest, IndicatorsAndHazardLights) {
    struct Case {
        const char* name;
        std::string presses;  // l left, r right, h hazard
        const char* after;    // left, left lamp, right, right lamp
    };
    // A press on one side puts the other side out. During the hazard it ends the hazard but keeps
    // its own side lit: "hr" goes from "1111 hazard" to "0011", not to "0000" as a second right
    // press would.
    const Case cases[] = {
        {"right", "r", "0011"},
        {"right twice", "rr", "0000"},
        {"left then right", "lr", "0011"},
        {"left", "l", "1100"},
        {"hazard", "h", "1111 hazard"},
        {"hazard twice", "hh", "0000"},
        {"left then hazard", "lh", "1111 hazard"},
        {"right while the hazard is on", "hr", "0011"},
        {"left while the hazard is on", "hl", "1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one bus, so flag and objects are reset directly. Resetting through the
        // toggles would depend on the very logic under test.
        bus->emergency = false;
        for (const char* name : {"SeinKiri", "BinarSeinKiri", "SeinKanan", "BinarSeinKanan"})
            Object(name).SetActive(false);
        for (char p : c.presses) {
            if (p == 'l') bus->ToggleSeinKiri();
            if (p == 'r') bus->ToggleSeinKanan();
            if (p == 'h') bus->ToggleEmergency();
        }
        EXPECT_EQ(Signals(), c.after);
    }
}

// The steps form one sequence: each starts from the light index the step before has left, so their
// order matters.
TEST_F(BusCabinTest, HeadLightsCycleOffLowHighAndTheLightCheckOverridesTheReach) {
    const glm::vec2 lit(0, 0.56f), unlit(0, 0);
    struct Step {
        const char* name;
        bool toggle;  // ToggleLight, else CheckLight(check)
        bool check;
        int index;
        bool shown;
        float reach;
        glm::vec2 lamp;
    };
    // The index gives a reach of 75 when off, 50 for low beam and 75 for high beam. A dark check
    // raises it to 100 without moving the index, and a bright check returns to the index's own
    // value. At index 0 the dark check shows the lights while the lamp glass stays unlit.
    const Step steps[] = {
        {"off, checked dark", false, true, 0, true, 100, unlit},
        {"off, checked bright", false, false, 0, false, 75, unlit},
        {"low beam", true, false, 1, true, 50, lit},
        {"low beam, checked dark", false, true, 1, true, 100, lit},
        {"low beam, checked bright", false, false, 1, true, 50, lit},
        {"high beam", true, false, 2, true, 75, lit},
        {"off again", true, false, 0, false, 75, unlit},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.toggle)
            bus->ToggleLight();
        else
            bus->CheckLight(s.check);
        EXPECT_EQ(bus->lightIndex, s.index);
        EXPECT_EQ(Shown("Lights"), s.shown);
        EXPECT_FLOAT_EQ(Reach(), s.reach);
        EXPECT_EQ(Lamp(), s.lamp);
    }
    // The index is back at 0 here, so the lit offset can only come from SetLampOn.
    bus->SetLampOn(true);  // the lamp glass alone, lights off
    EXPECT_EQ(Lamp(), lit);
}

TEST_F(BusCabinTest, HornsPlayTheChosenItemsAndTheMusicalHornsCallOnHoonka) {
    int hoonka = 0;
    Vant_BusElementAssistant::OnHoonka.Add(Delegate<>::Bind(this, 1, [&] { ++hoonka; }));
    // Stored choices count from 0 and sound names from 1: choice 2 plays "Klakson-3" and choice 4
    // plays "Hoonka-5". Horn A has no stored choice here and plays the first, "Hoonka-1".
    Vant_EasySaveManager::SetKlakson(2);
    Vant_EasySaveManager::SetHoonkaB(4);
    bus->KlaksonOn();
    bus->Hoonka1On();
    bus->Hoonka2On();
    EXPECT_EQ(Plays("Klakson-3"), 1);
    EXPECT_EQ(Plays("Hoonka-1"), 1);
    EXPECT_EQ(Plays("Hoonka-5"), 1);
    // Three horns were pressed but only the two musical ones raise OnHoonka.
    EXPECT_EQ(hoonka, 2);
    EXPECT_TRUE(AudioManager::IsPlaying("Klakson-3"));
    bus->stop_horn();
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-3"));
    EXPECT_FALSE(AudioManager::IsPlaying("Hoonka-5"));
}

// A stored number outside the catalogue must still sound a horn, the nearest valid one, and log
// one error. With six horns 5 is the last valid choice, so INT_MAX plays number 6 and -3 plays
// number 1.
TEST_F(BusCabinTest, StoredHornChoicesAreClampedToTheirCatalogues) {
    struct Case {
        const char* name;
        void (*store)(int);
        // A plain function, not a pointer to a member function: GCC's vptr check misreads a call
        // through one in the sanitizer build.
        void (*press)(Vant_BusElementAssistant&);
        int stored;
        const char* plays;
        bool error;
    };
    const Case cases[] = {
        {"the last horn", Vant_EasySaveManager::SetKlakson,
         [](Vant_BusElementAssistant& b) { b.KlaksonOn(); }, 5, "Klakson-6", false},
        {"a tampered horn past the end", Vant_EasySaveManager::SetKlakson,
         [](Vant_BusElementAssistant& b) { b.KlaksonOn(); }, INT_MAX, "Klakson-6", true},
        {"a negative horn", Vant_EasySaveManager::SetKlakson,
         [](Vant_BusElementAssistant& b) { b.KlaksonOn(); }, -3, "Klakson-1", true},
        {"musical horn A past the end", Vant_EasySaveManager::SetHoonkaA,
         [](Vant_BusElementAssistant& b) { b.Hoonka1On(); }, INT_MAX, "Hoonka-6", true},
        {"musical horn B past the end", Vant_EasySaveManager::SetHoonkaB,
         [](Vant_BusElementAssistant& b) { b.Hoonka2On(); }, INT_MAX, "Hoonka-6", true},
        {"musical horn B below the start", Vant_EasySaveManager::SetHoonkaB,
         [](Vant_BusElementAssistant& b) { b.Hoonka2On(); }, INT_MIN, "Hoonka-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(c.stored);
        // Plays add up over the cases, and the first two both sound "Klakson-6", so only the
        // difference belongs to this case.
        const int before = Plays(c.plays);
        // Capturing starts after the value is stored, so the errors counted are those of the press
        // alone.
        LogCapture log;
        c.press(*bus);
        EXPECT_EQ(Plays(c.plays) - before, 1);
        EXPECT_EQ(log.Errors().size(), c.error ? 1u : 0u) << ::testing::PrintToString(log.Errors());
    }
}

TEST_F(BusCabinTest, TheStrobeSwitchesOnlyWhenOneIsBought) {
    auto& toggle = Get<Vant_UIToggleSprite>("StroboToggle");
    toggle.sprites = {AssetRef("hud/strobo-off.png"), AssetRef("hud/strobo-on.png")};
    // The button is given its off sprite by hand, so that the unbought press has a known picture
    // to leave unchanged.
    Get<Image>("StroboToggle").sprite = toggle.sprites[0];
    bus->ToggleStrobo();  // nothing bought
    EXPECT_FALSE(Shown("Strobo"));
    EXPECT_EQ(Get<Image>("StroboToggle").sprite.path, "hud/strobo-off.png");

    // The strobe is both unlocked and chosen before the press that is expected to work.
    Vant_EasySaveManager::SetStroboUnlocked(1, true);
    Vant_EasySaveManager::SetUSED_STROBO(1);
    bus->ToggleStrobo();
    EXPECT_TRUE(Shown("Strobo"));
    EXPECT_EQ(Get<Image>("StroboToggle").sprite.path, "hud/strobo-on.png");
    // Compared with the material's colour to show that the chosen strobe, number 1, was applied
    // and not merely that some strobe is visible.
    const Color blue(0, 0, 1);
    EXPECT_EQ(Get<Vant_StroboController>("Strobo").strobeListMat->color.ToVec4(), blue.ToVec4());
    bus->ToggleStrobo();
    EXPECT_FALSE(Shown("Strobo"));
}

TEST_F(BusCabinTest, TheSpawnerSwitchFlipsBothGroupsAndLabelsTheNewState) {
    // The spawner starts switched on, so the first press hides both groups and the label reads
    // "False", the state after the press.
    bus->ToggleSpawner();
    EXPECT_FALSE(Shown("SpawnerAdd"));
    EXPECT_FALSE(Shown("SpawnerRemove"));
    EXPECT_EQ(Label("SpawnerLabel").text, "AI\nFalse");
    bus->ToggleSpawner();
    EXPECT_EQ(Label("SpawnerLabel").text, "AI\nTrue");
}

TEST_F(BusCabinTest, CabinViewShowsTheMirrorIfWantedAndHidesTheFlares) {
    struct Case {
        const char* name;
        bool spion;
        int view;
        bool mirror, flares;
    };
    // The mirror needs both the cabin view and the stored wish, while the flares depend on the
    // view alone. The second row keeps the wish but leaves the cabin, and the mirror goes.
    const Case cases[] = {
        {"cabin, mirror wanted", true, DrivingCamera::kCabinView, true, false},
        {"back outside", true, DrivingCamera::kChaseView, false, true},
        {"cabin, no mirror", false, DrivingCamera::kCabinView, false, false},
        {"orbit", false, DrivingCamera::kOrbitView, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wish is stored before the view switch, because the switch is what updates the
        // mirror.
        Vant_EasySaveManager::SetSpion(c.spion);
        bus->cam->SwitchView(c.view);
        EXPECT_EQ(Shown("SideMirror"), c.mirror);
        EXPECT_EQ(Shown("Flare1"), c.flares);
        EXPECT_EQ(Shown("Flare2"), c.flares);
    }
}

TEST_F(BusCabinTest, TheBoughtAppearanceIsAppliedWithUnknownItemsFallingBack) {
    auto liveryA = Texture::Get("textures/livery-0.png");
    auto liveryB = Texture::Get("textures/livery-1.png");
    // Two liveries make 0 and 1 the valid numbers, so 7 in the last row is out of range.
    bus->livery = {liveryA, liveryB};
    struct Case {
        const char* name;
        bool sdd;
        int livery, velg, front, rear;
        std::shared_ptr<Texture> texture;
        float velgX;
        const char* frontMesh;  // null: the front bumper is hidden; else the cylinder
        bool rearShown;
        size_t errors;
    };
    // A bumper of -1 means none is fitted and is no error, whereas -3 is an unknown item. The last
    // row therefore logs four errors, one each for livery 7, velg 9, front 5 and rear -3, and
    // looks like the defaults.
    const Case cases[] = {
        {"the defaults", false, 0, 0, -1, -1, liveryA, 0, nullptr, false, 0},
        {"bought items", true, 1, 2, 1, 0, liveryB, 0.5f, "Cylinder", true, 0},
        {"items the catalogues do not have", false, 7, 9, 5, -3, liveryA, 0, nullptr, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_EasySaveManager::SetSDD(c.sdd);
        Vant_EasySaveManager::SetSDD_Unlocked(c.sdd);  // the drive uses an SDD only once it is owned
        Vant_EasySaveManager::SetLivery(c.livery);
        Vant_EasySaveManager::SetVelg(c.velg);
        Vant_EasySaveManager::SetFRONT_BUMPER(c.front);
        Vant_EasySaveManager::SetREAR_BUMPER(c.rear);
        LogCapture log;
        // The appearance is read from the store when the bus becomes active, so switching it off
        // and on applies each row without loading the scene again.
        bus->gameObject().SetActive(false);
        bus->gameObject().SetActive(true);
        EXPECT_EQ(Shown("BodySHD"), !c.sdd);
        EXPECT_EQ(bus->liveryMaterial->mainTexture, c.texture);
        // The kaca material takes the same texture as the livery material, so a livery change has
        // to reach both.
        EXPECT_EQ(bus->kacaMaterial->mainTexture, c.texture);
        EXPECT_FLOAT_EQ(bus->velgMaterial->mainTextureOffset.x, c.velgX);
        EXPECT_EQ(Shown("FrontBumper"), c.frontMesh != nullptr);
        if (c.frontMesh) {
            EXPECT_EQ(Get<MeshFilter>("FrontBumper").mesh, Mesh::Primitive(PrimitiveType::Cylinder));
        }
        EXPECT_EQ(Shown("RearBumper"), c.rearShown);
        EXPECT_EQ(log.Errors().size(), c.errors) << ::testing::PrintToString(log.Errors());
    }
}

// Each wiper press is checked on the animator's flag at once, with no frame stepped in between.
TEST_F(BusCabinTest, TheWiperAndTheSoundsOfTheCabin) {
    Vant_BusElementAssistant::ToggleWiper();
    EXPECT_TRUE(Get<Animator>("Wiper").GetBool("BoolOn"));
    Vant_BusElementAssistant::ToggleWiper();
    EXPECT_FALSE(Get<Animator>("Wiper").GetBool("BoolOn"));

    bus->SetAirBrake();
    bus->Spok2();
    bus->cam->SwitchView(DrivingCamera::kCabinView);
    bus->SetSpok2();
    bus->cam->SwitchView(DrivingCamera::kChaseView);
    bus->SetSpok2();
    EXPECT_EQ(Plays("Bus_Brake"), 1);
    std::vector<SilentAudioBackend::Played> spok = audio.PlaysOf("Spok2");
    ASSERT_EQ(spok.size(), 3u);
    // The first play comes from Spok2 and sets the reference volume. SetSpok2 plays at half of it
    // in the cabin view and at the full volume in the chase view.
    EXPECT_FLOAT_EQ(spok[1].volume, 0.5f * spok[0].volume);
    EXPECT_FLOAT_EQ(spok[2].volume, spok[0].volume);
}
