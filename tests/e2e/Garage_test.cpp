// The garage in the whole game: a trip earns the money, the lobby's garage sells a livery and a
// set of rims with it, and the next drive's bus wears them; the body bought decides the fare.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_MoneyManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Button.h"
#include "support/TestSupport.h"
#include "traffic/Vant_SpawnPoint.h"
#include "ui/Vant_AccesoryButton.h"
#include "ui/Vant_LobbyBusManager.h"
#include "ui/Vant_LobbyManager.h"
#include "world/Vant_StroboController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace trayek;

namespace {

// Plays the garage from the lobby to the road: each test seeds the save store, opens the lobby,
// works its widgets by name and reads the bus that the next drive puts on the road. The fixture's
// helpers build on each other: OpenLobby must come before any press, and Drive must start from the
// lobby. Nothing is passed by hand from lobby to drive, so a purchase reaches the bus only through
// what the game itself keeps. Scene changes happen within one test, and Bus() looks the bus up
// again at each call.
constexpr float kDt = 1.0f / 60.0f;

struct GarageDriveTest : ::testing::Test {
    // Declared before the engine, so it is built first and destroyed last; the engine never runs
    // without it.
    test_support::MemoryStore store;
    Engine engine{7};

    // No scene is loaded here, so a test can still seed the save store before the game first reads
    // it.
    GarageDriveTest() {
        AudioOutput::Silent();
        ConfigureGame();
    }
    // Steps before it asks, so at least one frame passes even when the condition already holds.
    // The limit is simulated time: 2 seconds is about 120 frames.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine.Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    static bool Active(const char* scene) { return SceneManager::GetActiveScene().name() == scene; }
    // A failed assertion in here ends only this helper; the calling test records the failure and
    // carries on.
    static void Press(const char* name) {
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << "no active " << name;
        g->GetComponent<Button>()->Click();
    }
    // The lists are numbered one above the catalogues because list 0 is the one with the bus
    // bodies. Clicking an item only selects it; the purchase is a separate Buy call.
    static void PressItem(Vant_LobbyBusManager::Catalogue c, int id) {
        Vant_LobbyManager::Instance->ToggleAccList(int(c) + 1);
        Vant_AccesoryButton* b = Vant_LobbyBusManager::Instance->ButtonOf(c, id);
        ASSERT_NE(b, nullptr);
        b->btn->Click();
    }
    void OpenLobby() {
        SceneManager::LoadScene("Home");
        ASSERT_TRUE(RunUntil([] { return Active("Home") && Vant_LobbyBusManager::Instance; }, 2));
        // One more frame once the lobby's manager exists, before anything is pressed.
        engine.Step(kDt);
    }
    // From the lobby's Play and Drive buttons to the bus placed in Jakarta.
    void Drive() {
        Press("PlayButton");
        Press("StartButton");
        ASSERT_TRUE(RunUntil([] { return Active("Essential"); }, 5))
            << "the loading screen never opened the drive";
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
};

TEST_F(GarageDriveTest, WhatATripEarnsBuysALiveryAndRimsThatTheNextDrivesBusWears) {
    LogCapture log;
    // The livery and the rims cannot both be paid for unless the trip adds at least 1, so the two
    // purchases below depend on the fare reaching the lobby's balance.
    SaveStore::Save(Vant_MoneyManager::MONEY_KEY, 149999);  // one short of the livery and the rims
    SceneManager::LoadScene("Essential");
    ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    // The autopilot closes the trip's result once the passengers are off: that pays the trip.
    ASSERT_TRUE(RunUntil([&] { return pilot->tripsEnded >= 1 && Vant_MoneyManager::Money() > 149999; }, 300));
    const int earned = Vant_MoneyManager::Money() - 149999;
    ASSERT_GT(earned, 0) << "the trip paid nothing";

    OpenLobby();
    // Read from the lobby's own money manager, to show that the balance survived the change of
    // scene.
    const int money = Vant_MoneyManager::_Instance->money;
    EXPECT_EQ(money, 149999 + earned);
    Press("GarageButton");
    PressItem(Vant_LobbyBusManager::LIVERY, 3);
    Vant_LobbyBusManager::Instance->BuyLivery();
    PressItem(Vant_LobbyBusManager::VELG, 2);
    Vant_LobbyBusManager::Instance->BuyVelg();
    // With the two prices adding up to 150000, what is left is the trip's pay less 1: a trip of
    // 5000 leaves 4999.
    EXPECT_EQ(Vant_MoneyManager::_Instance->money,
              money - Vant_LobbyManager::liveryPrice - Vant_LobbyManager::velgPrice);
    EXPECT_EQ(Vant_EasySaveManager::Livery(), 3);
    EXPECT_EQ(Vant_EasySaveManager::Velg(), 2);
    Press("garageClose");

    Drive();
    Vant_BusElementAssistant& bus = Bus();
    ASSERT_TRUE(bus.liveryMaterial && bus.liveryMaterial->mainTexture);
    // Liveries are counted from 0 but their pictures from 1, so item 3 wears livery-04. The glass
    // has to take the same picture as the body.
    EXPECT_EQ(bus.liveryMaterial->mainTexture->path, "textures/livery/livery-04.png");
    EXPECT_EQ(bus.kacaMaterial->mainTexture->path, "textures/livery/livery-04.png");
    ASSERT_GE(bus.velgOffset.size(), 3u);
    EXPECT_EQ(bus.velgMaterial->mainTextureOffset, bus.velgOffset[2]);
    EXPECT_EQ(bus.passengerFee, 225) << "the SHD's fare";
    EXPECT_TRUE(bus.bodySHD->activeSelf());
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(GarageDriveTest, TheFareAndTheBodyFollowTheBusBoughtNotTheOnePreviewed) {
    SaveStore::Save(Vant_MoneyManager::MONEY_KEY, 1500000);
    OpenLobby();
    Press("GarageButton");
    Vant_LobbyManager::Instance->ToggleAccList(0);
    Press("sddButton");  // previewed, not bought: the garage is left without closing it
    // The preview alone already sets this flag, so a drive that went by it would hand out a bus
    // nobody paid for. The fare of 225 and the SHD body below show that the purchase decides.
    EXPECT_TRUE(Vant_EasySaveManager::IsSDD());
    Drive();
    EXPECT_EQ(Bus().passengerFee, 225);
    EXPECT_TRUE(Bus().bodySHD->activeSelf());

    // The second round runs on the same store, with the preview still recorded; only the purchase
    // differs, and the fare goes from 225 to 350.
    OpenLobby();
    Press("GarageButton");
    Vant_LobbyManager::Instance->ToggleAccList(0);
    Press("sddButton");
    Press("sddBuy");
    EXPECT_TRUE(Vant_EasySaveManager::SDD_Unlocked());
    Drive();
    EXPECT_EQ(Bus().passengerFee, 350);
    EXPECT_FALSE(Bus().bodySHD->activeSelf());
}

TEST_F(GarageDriveTest, TheStrobeLightBoughtLightsTheDrivesBusInItsColour) {
    // Exactly the price, so a balance equal to the cost must be enough.
    SaveStore::Save(Vant_MoneyManager::MONEY_KEY, Vant_LobbyManager::stroboPrice);
    OpenLobby();
    Press("GarageButton");
    PressItem(Vant_LobbyBusManager::STROBO, 2);
    Vant_LobbyBusManager::Instance->BuyStrobo();
    ASSERT_EQ(Vant_EasySaveManager::USED_STROBO(), 2);
    Drive();
    Vant_BusElementAssistant& bus = Bus();
    ASSERT_TRUE(bus.stroboController && bus.strobo);
    // Buying fits the light but does not switch it on; the driver's toggle does.
    bus.ToggleStrobo();
    EXPECT_TRUE(bus.strobo->activeSelf());
    const auto& colours = bus.stroboController->strobeListColor;
    ASSERT_GT(colours.size(), 2u);
    // The item's number is also the index of its colour, so strobe 2 takes the third entry.
    EXPECT_EQ(bus.stroboController->strobeListMat->color, colours[2]);
}

TEST_F(GarageDriveTest, AnotherCityChosenAfterDismissingTheSavedDriveStartsAtThatCitysSpawnPoint) {
    Vant_EasySaveManager::SetLastPosition({321, 0, -654});  // a checkpoint in Bandung
    Vant_EasySaveManager::SetLastRotation(glm::quat(1, 0, 0, 0));
    Vant_EasySaveManager::SetLastMap("Bandung");
    OpenLobby();
    Press("PlayButton");
    GameObject* prompt = GameObject::Find("lastSession");
    ASSERT_NE(prompt, nullptr) << "the saved drive is offered";
    // Hiding the prompt leaves the saved position in the store, so the drive must ignore it by
    // itself because another city was chosen.
    prompt->SetActive(false);
    Press("cityJakarta");
    Press("StartButton");
    ASSERT_TRUE(RunUntil([] { return Active("Essential"); }, 5));
    // The driving scene becomes active on its own, so the city's scene is waited for as well
    // before its spawn points are searched.
    ASSERT_TRUE(
        RunUntil([] { return SceneManager::IsLoaded("Jakarta") && Vant_MapManager::BusPlaced(); }, 3));
    auto spawns = FindObjectsOfType<Vant_SpawnPoint>();
    // Exactly one, so no other city's spawn point is loaded beside Jakarta's.
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->location, "Jakarta");
    EXPECT_LT(glm::distance(Bus().transform().position(), spawns[0]->transform().position()), 0.5f);
}

}  // namespace
