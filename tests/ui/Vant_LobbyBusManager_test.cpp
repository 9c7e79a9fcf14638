// The garage on the shipped lobby: a fresh install, previews and stored choices, buying with and
// without enough money in every catalogue, one sale per clicked item, the body variants, the
// musical-horn slots and the lists built anew on each activation.
#include "ui/Vant_LobbyBusManager.h"

#include "LobbyFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/RichText.h"
#include "services/GooglePlayGameServices.h"
#include "ui/Vant_AccesoryButton.h"
#include "ui/Vant_LobbyBuyButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace trayek;
using lobby_test::LobbyTest;

namespace {

// Opens the shipped lobby on the garage with five million stored, enough for the purchases a test
// makes unless it sets the balance itself. The money is saved before Open because the lobby is
// loaded there.
struct GarageTest : LobbyTest {
    void SetUp() override {
        SetMoney(5000000);
        Open();
        Click("GarageButton");
    }
    // Looks an item up by its id, not by its place in the list: the bumper and strobe lists have a
    // None entry with id -1 beside the items from 0.
    Vant_AccesoryButton& Button(Vant_LobbyBusManager::Catalogue c, int id) {
        Vant_AccesoryButton* b = garage->ButtonOf(c, id);
        EXPECT_NE(b, nullptr) << "no button for item " << id;
        return *b;
    }
    bool Locked(Vant_LobbyBusManager::Catalogue c, int id) { return Button(c, id).lockGO->activeSelf(); }
    // Shows the catalogue's list, as its tab does, and clicks the item's button.
    void ClickItem(Vant_LobbyBusManager::Catalogue c, int id) {
        // List 0 holds the bodies, so each catalogue's list stands one past its number.
        lobby->ToggleAccList(int(c) + 1);
        Button(c, id).btn->Click();
    }
    // The increments asked for so far, as name+count strings. The list keeps growing during a
    // test, so a check on one purchase has to look at what was added since.
    static const std::vector<std::string>& Increments() {
        return GooglePlayGameServices::IncrementRequests();
    }
};

TEST_F(GarageTest, AFreshInstallOwnsOnlyTheFreeItemsAndShowsThePlainBus) {
    for (auto [c, id] :
         std::vector<std::pair<Vant_LobbyBusManager::Catalogue, int>>{{Vant_LobbyBusManager::LIVERY, 0},
                                                                      {Vant_LobbyBusManager::VELG, 0},
                                                                      {Vant_LobbyBusManager::KLAKSON, 0},
                                                                      {Vant_LobbyBusManager::HOONKA, 0},
                                                                      {Vant_LobbyBusManager::HOONKA, 1},
                                                                      {Vant_LobbyBusManager::FBUMPER, -1},
                                                                      {Vant_LobbyBusManager::RBUMPER, -1},
                                                                      {Vant_LobbyBusManager::STROBO, -1}})
        EXPECT_FALSE(Locked(c, id)) << c << " " << id;
    EXPECT_TRUE(Locked(Vant_LobbyBusManager::LIVERY, 1));
    EXPECT_TRUE(Locked(Vant_LobbyBusManager::HOONKA, 2));
    EXPECT_TRUE(Locked(Vant_LobbyBusManager::FBUMPER, 0));
    EXPECT_EQ(Vant_EasySaveManager::Livery(), 0);
    EXPECT_FALSE(Object("Front Bumper").activeSelf());
    EXPECT_FALSE(Object("Rear Bumper").activeSelf());
    EXPECT_FALSE(Object("Strobo").activeSelf());
    EXPECT_TRUE(Object("Body SHD").activeSelf());
    EXPECT_TRUE(Object("upgradeButton").activeSelf());
    // The counters include the free items: one livery of twelve, and two musical horns of six.
    EXPECT_EQ(Label("unlockedBus"), "1/12");
    EXPECT_EQ(Label("unlockedHoonka"), "2/6");
    EXPECT_EQ(garage->Buttons(Vant_LobbyBusManager::LIVERY).size(), 12u);
    EXPECT_EQ(garage->Buttons(Vant_LobbyBusManager::FBUMPER).size(), 4u) << "None and three bumpers";
    // Ids start at 0 and the names at 1, so id 11 reads Bus 12; PlainText strips the label's
    // markup before the comparison.
    EXPECT_EQ(RichText::PlainText(Button(Vant_LobbyBusManager::LIVERY, 11).label->text), "Bus 12");
    EXPECT_EQ(Button(Vant_LobbyBusManager::STROBO, -1).label->text, "None");
    EXPECT_EQ(Button(Vant_LobbyBusManager::STROBO, 2).label->text, "Strobo-3");
}

TEST_F(GarageTest, ClickingALockedLiveryPreviewsItAndOffersItWithoutStoringIt) {
    ClickItem(Vant_LobbyBusManager::LIVERY, 3);
    // The preview paints two materials with the same texture; the store keeps livery 0, which is
    // what ResetLivery goes back to.
    EXPECT_EQ(garage->liveryMat->mainTexture, garage->livery[3]);
    EXPECT_EQ(garage->kacaMat->mainTexture, garage->livery[3]);
    EXPECT_TRUE(Shown("liveryBuy"));
    EXPECT_EQ(Vant_EasySaveManager::Livery(), 0);
    garage->ResetLivery();
    EXPECT_EQ(garage->liveryMat->mainTexture, garage->livery[0]);
}

// Buying in each catalogue, with the money it costs and with one less.
TEST_F(GarageTest, BuyingTakesThePriceUnlocksStoresAndCountsOrRefusesWhenShort) {
    struct Case {
        const char* name;
        Vant_LobbyBusManager::Catalogue catalogue;
        int id;
        // A plain function, not a pointer to a member function: GCC's vptr check misreads a call
        // through one in the sanitizer build.
        void (*buy)(Vant_LobbyBusManager&);
        std::string unlockKey;
        std::function<int()> choice;  // the stored choice after the purchase; none for musical horns
        int price;
        std::vector<std::string> achievements;
    };
    const std::vector<Case> cases = {
        {"livery",
         Vant_LobbyBusManager::LIVERY,
         3,
         [](Vant_LobbyBusManager& g) { g.BuyLivery(); },
         "livery-3",
         Vant_EasySaveManager::Livery,
         100000,
         {"achievement_bus_enthusiast+1", "achievement_bus_mania+1"}},
        {"rim",
         Vant_LobbyBusManager::VELG,
         2,
         [](Vant_LobbyBusManager& g) { g.BuyVelg(); },
         "velg-2",
         Vant_EasySaveManager::Velg,
         50000,
         {"achievement_accessories_enthusiast+1", "achievement_accessories_mania+1"}},
        {"horn",
         Vant_LobbyBusManager::KLAKSON,
         4,
         [](Vant_LobbyBusManager& g) { g.BuyKlakson(); },
         "klakson-4",
         Vant_EasySaveManager::Klakson,
         20000,
         {}},
        {"musical horn",
         Vant_LobbyBusManager::HOONKA,
         3,
         [](Vant_LobbyBusManager& g) { g.BuyHoonka(); },
         "hoonka-3",
         nullptr,
         20000,
         {"achievement_hoonka_mania+1"}},
        {"front bumper",
         Vant_LobbyBusManager::FBUMPER,
         0,
         [](Vant_LobbyBusManager& g) { g.BuyFBumper(); },
         "fBumper-0",
         Vant_EasySaveManager::FRONT_BUMPER,
         50000,
         {"achievement_accessories_enthusiast+1", "achievement_accessories_mania+1"}},
        {"rear bumper",
         Vant_LobbyBusManager::RBUMPER,
         2,
         [](Vant_LobbyBusManager& g) { g.BuyRBumper(); },
         "rBumper-2",
         Vant_EasySaveManager::REAR_BUMPER,
         50000,
         {"achievement_accessories_enthusiast+1", "achievement_accessories_mania+1"}},
        {"strobe light",
         Vant_LobbyBusManager::STROBO,
         1,
         [](Vant_LobbyBusManager& g) { g.BuyStrobo(); },
         "strobo-1",
         Vant_EasySaveManager::USED_STROBO,
         1000000,
         {}},
    };
    // The short pass has to come first: it leaves each item locked, so the second pass can buy the
    // same items. In the other order there would be nothing left to refuse.
    for (bool enough : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enough ? ", enough money" : ", one short"));
            // The musical horn's row has a null choice, which makes an empty function that must
            // not be called; an owned horn is put into a slot separately.
            int choiceBefore = c.choice ? c.choice() : 0;
            size_t countedBefore = Increments().size();
            // Sits exactly on the limit: a livery at 100,000 is bought with 100,000 and leaves 0,
            // and is refused with 99,999, which stays untouched.
            Vant_MoneyManager::_Instance->money = c.price - (enough ? 0 : 1);
            // A refusal in an earlier case leaves the dialog showing, which would make a later
            // case fail or pass for the wrong reason.
            Object("notEnough").SetActive(false);
            ClickItem(c.catalogue, c.id);
            c.buy(*garage);
            EXPECT_EQ(SaveStore::Load<bool>(c.unlockKey, false), enough);
            EXPECT_EQ(Locked(c.catalogue, c.id), !enough);
            EXPECT_EQ(Money(), enough ? 0 : c.price - 1);
            EXPECT_EQ(Shown("notEnough"), !enough);
            if (c.choice) {
                // The click merely previews a locked item, so after a refusal the choice must be
                // the one from before it.
                EXPECT_EQ(c.choice(), enough ? c.id : choiceBefore);
            }
            // Keeps just the increments this purchase added, by skipping the ones counted before
            // it; their order is compared too.
            std::vector<std::string> counted(Increments().begin() + long(countedBefore), Increments().end());
            EXPECT_EQ(counted, enough ? c.achievements : std::vector<std::string>{});
        }
    }
    EXPECT_TRUE(Object("Front Bumper").activeSelf()) << "the bought bumper is on the lobby bus";
    EXPECT_EQ(garage->frontBumper->mesh, garage->bumperFront[0]);
    EXPECT_TRUE(Object("Strobo").activeSelf());
    // The free livery and livery 3 make two; the two free musical horns and horn 3 make three.
    EXPECT_EQ(Label("unlockedBus"), "2/12");
    EXPECT_EQ(Label("unlockedHoonka"), "3/6");
}

TEST_F(GarageTest, EachOfferSellsTheItemClickedInItsOwnCatalogue) {
    ClickItem(Vant_LobbyBusManager::LIVERY, 3);
    // With one selection shared by the catalogues, this second click would make BuyLivery sell
    // livery 2 instead of 3.
    ClickItem(Vant_LobbyBusManager::VELG, 2);
    int money = Money();
    garage->BuyLivery();
    EXPECT_TRUE(Vant_EasySaveManager::IsLiveryUnlocked(3));
    EXPECT_FALSE(Vant_EasySaveManager::IsLiveryUnlocked(2));
    EXPECT_FALSE(Vant_EasySaveManager::IsVelgUnlocked(2));
    EXPECT_FALSE(Vant_EasySaveManager::IsVelgUnlocked(3));
    EXPECT_EQ(Money(), money - Vant_LobbyManager::liveryPrice);
    garage->BuyVelg();
    EXPECT_TRUE(Vant_EasySaveManager::IsVelgUnlocked(2));
    EXPECT_EQ(Vant_EasySaveManager::Velg(), 2);
    garage->BuyStrobo();
    EXPECT_FALSE(Vant_EasySaveManager::IsStroboUnlocked(2)) << "nothing was clicked in the strobe lights";
    // From 5,000,000 the two sales take 100,000 and 50,000, so 4,850,000 must remain.
    EXPECT_EQ(Money(), money - Vant_LobbyManager::liveryPrice - Vant_LobbyManager::velgPrice);
}

// The offers stand beside the lists: the tabs and the garage button take away an offer that
// belongs to another list, so no BUY is left showing under a list it does not sell from.
TEST_F(GarageTest, ATabOrTheGarageButtonHidesTheOffersOfTheOtherLists) {
    struct Case {
        const char* name;
        Vant_LobbyBusManager::Catalogue catalogue;
        int item;
        const char* offer;
    };
    // The items are ones a fresh install does not own, so that a click brings up their offer.
    // Nothing is bought, so the second click on the same item shows the offer again.
    for (const Case& c : {Case{"livery", Vant_LobbyBusManager::LIVERY, 3, "liveryBuy"},
                          Case{"rim", Vant_LobbyBusManager::VELG, 2, "velgBuy"},
                          Case{"front bumper", Vant_LobbyBusManager::FBUMPER, 1, "fBumperBuy"},
                          Case{"strobe", Vant_LobbyBusManager::STROBO, 1, "stroboBuy"},
                          Case{"horn", Vant_LobbyBusManager::KLAKSON, 3, "klaksonBuy"},
                          Case{"musical horn", Vant_LobbyBusManager::HOONKA, 3, "hoonkaBuy"}}) {
        ClickItem(c.catalogue, c.item);
        ASSERT_TRUE(Shown(c.offer)) << c.name;
        Click("tab0");
        EXPECT_FALSE(Shown(c.offer)) << c.name << ": the body tab";
        ClickItem(c.catalogue, c.item);
        Click("GarageButton");
        EXPECT_FALSE(Shown(c.offer)) << c.name << ": the garage opened again";
    }
}

TEST_F(GarageTest, WhatIsOwnedOrFreeIsNeverChargedAgain) {
    ClickItem(Vant_LobbyBusManager::LIVERY, 3);
    garage->BuyLivery();
    int money = Money();
    // Livery 3 is still the selected item but is now owned, so buying again must cost nothing.
    garage->BuyLivery();
    ClickItem(Vant_LobbyBusManager::LIVERY, 0);
    garage->BuyLivery();
    ClickItem(Vant_LobbyBusManager::FBUMPER, -1);
    garage->BuyFBumper();
    ClickItem(Vant_LobbyBusManager::HOONKA, 1);
    garage->BuyHoonka();
    EXPECT_EQ(Money(), money);
    garage->BuySDD();
    garage->BuySDD();
    EXPECT_EQ(Money(), money - Vant_LobbyManager::sddPrice);
    garage->UpgradeSHD();
    garage->UpgradeSHD();
    // Each body purchase is charged once though asked for twice: 4,900,000 less 1,000,000 and
    // 250,000 leaves 3,650,000.
    EXPECT_EQ(Money(), money - Vant_LobbyManager::sddPrice - Vant_LobbyManager::upgradeSHD);
    // The single increment is the livery's: neither the repeated calls nor the two body purchases
    // add one.
    EXPECT_EQ(std::count(Increments().begin(), Increments().end(), "achievement_bus_mania+1"), 1);
}

TEST_F(GarageTest, TheSddPreviewIsStoredButOnlyOwnershipMakesItTheBody) {
    Click("tab0");
    // Two stored flags are in play: which body is shown and whether the SDD is owned. The drive
    // takes the SDD body only when both are set, so a stored preview has no effect there.
    garage->SetSDD(true);
    EXPECT_TRUE(Vant_EasySaveManager::IsSDD());
    EXPECT_FALSE(Object("Body SHD").activeSelf());
    EXPECT_TRUE(Shown("sddBuy"));
    EXPECT_TRUE(Shown("sddInfo"));
    EXPECT_FALSE(Shown("upgradeButton"));
    EXPECT_FALSE(Vant_EasySaveManager::IsSDD() && Vant_EasySaveManager::SDD_Unlocked())
        << "the drive reads no SDD body from a preview";
    garage->ResetSDD();
    EXPECT_FALSE(Vant_EasySaveManager::IsSDD());
    EXPECT_TRUE(Object("Body SHD").activeSelf());
    Vant_MoneyManager::_Instance->money = 10;
    garage->BuySDD();
    EXPECT_TRUE(Shown("SDD Lock"));
    EXPECT_FALSE(Vant_EasySaveManager::SDD_Unlocked());
}

TEST_F(GarageTest, UpgradingTheShdSwapsItsInformation) {
    // Shown asks for the parents to be active too, so the body tab must be open before the
    // information panels can count as visible.
    Click("tab0");
    EXPECT_TRUE(Shown("shdInfo"));
    garage->UpgradeSHD();
    EXPECT_TRUE(Vant_EasySaveManager::SHD_Upgraded());
    EXPECT_FALSE(Shown("shdInfo"));
    EXPECT_TRUE(Shown("shdBInfo"));
    EXPECT_FALSE(Shown("upgradeButton"));
}

TEST_F(GarageTest, AnOwnedMusicalHornGoesIntoTheSlotTheOfferNames) {
    ClickItem(Vant_LobbyBusManager::HOONKA, 1);
    EXPECT_FALSE(Object("Slot Offer").activeSelf()) << "horn 2 is already in slot B";
    // Unlocked straight in the store, without a sale, so the next click meets an owned horn that
    // is in neither slot and the slot offer appears.
    Vant_EasySaveManager::SetHoonkaUnlocked(4, true);
    ClickItem(Vant_LobbyBusManager::HOONKA, 4);
    EXPECT_TRUE(Object("Slot Offer").activeSelf());
    Click("slotA");
    EXPECT_EQ(Vant_EasySaveManager::HoonkaA(), 4);
    EXPECT_EQ(Vant_EasySaveManager::HoonkaB(), 1);
    EXPECT_FALSE(Object("Slot Offer").activeSelf());
    // Id 4 is the sound Hoonka-5; choosing the item and then its slot plays it once in total.
    EXPECT_EQ(audio.PlaysOf("Hoonka-5").size(), 1u);
}

TEST_F(GarageTest, ChoosingNoStrobeStoresNoneAndHidesIt) {
    Vant_EasySaveManager::SetStroboUnlocked(0, true);
    // An owned item is stored by the click itself, with no purchase; None is stored the same way,
    // as -1.
    ClickItem(Vant_LobbyBusManager::STROBO, 0);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), 0);
    EXPECT_TRUE(Object("Strobo").activeSelf());
    ClickItem(Vant_LobbyBusManager::STROBO, -1);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), -1);
    EXPECT_FALSE(Object("Strobo").activeSelf());
}

TEST_F(GarageTest, ActivatingTheGarageAgainRebuildsItsListsInsteadOfAddingToThem) {
    GameObject& manager = garage->gameObject();
    manager.SetActive(false);
    manager.SetActive(true);
    Step();
    EXPECT_EQ(garage->Buttons(Vant_LobbyBusManager::LIVERY).size(), 12u);
    // The register and the scene are counted apart: old buttons left in the list would give 24
    // children while the register could still say 12.
    EXPECT_EQ(Object("liveryList").transform().childCount(), 12) << "no buttons left behind";
    EXPECT_EQ(Object("fBumperList").transform().childCount(), 4);
    ClickItem(Vant_LobbyBusManager::FBUMPER, 0);
    garage->BuyFBumper();
    EXPECT_TRUE(Vant_EasySaveManager::IsFBumperUnlocked(0));
    EXPECT_FALSE(Locked(Vant_LobbyBusManager::FBUMPER, 0))
        << "the register still maps ids to the right buttons";
}

TEST_F(GarageTest, StoredChoicesOutsideTheCataloguesFallBackToTheDefaults) {
    // The liveries run from 0 to 11 and the front bumpers from -1 to 2, so these values lie past
    // the end.
    Vant_EasySaveManager::SetLivery(40);
    Vant_EasySaveManager::SetFRONT_BUMPER(9);
    Vant_EasySaveManager::SetHoonkaA(77);
    LogCapture log;
    // Switching the manager off and on makes it read the store again; the log is already being
    // captured, so the message about the livery is caught.
    garage->gameObject().SetActive(false);
    garage->gameObject().SetActive(true);
    EXPECT_EQ(garage->liveryMat->mainTexture, garage->livery[0]);
    EXPECT_EQ(Vant_EasySaveManager::Livery(), 0) << "the free livery is stored again";
    EXPECT_FALSE(Object("Front Bumper").activeSelf());
    EXPECT_TRUE(log.ContainsSubstring("the stored livery 40 is not in the catalogue"));
}

TEST_F(GarageTest, PriceLabelsShowTheirKindsPrice) {
    Click("tab0");
    EXPECT_EQ(Label("upgradeButtonPrice"), "250,000");
    EXPECT_EQ(Vant_LobbyBuyButton::PriceOf(Vant_eBuyType::STROBO), 1000000);
    // Shown by hand, with no item clicked: the label takes its price from the kind of offer, not
    // from a selected item.
    Object("stroboBuy").SetActive(true);
    EXPECT_EQ(Label("stroboBuyPrice"), "1,000,000");
}

TEST_F(GarageTest, PurchasesReachTheTrace) {
    ClickItem(Vant_LobbyBusManager::LIVERY, 2);
    garage->BuyLivery();
    garage->BuySDD();
    // Compares whole lines and wants exactly one match, so a purchase traced twice fails as well.
    // The JSON keys stand in alphabetical order because that is how the library writes an object.
    auto has = [](const std::string& line) { return std::count(traced.begin(), traced.end(), line) == 1; };
    EXPECT_TRUE(has(R"(garage {"bought":"livery","id":2,"price":100000})"))
        << ::testing::PrintToString(traced);
    EXPECT_TRUE(has(R"(garage {"bought":"SDD","price":1000000})"));
    EXPECT_TRUE(has(R"(store {"key":"livery-2","saved":true,"value":true})"));
}

}  // namespace
