// The player's money in the driving scene: payments and the shortage panel with its purchase pack,
// the limits of the balance, the lifetime spending that unlocks an achievement, the money panel
// during transactions and the store page's one-time reward.
#include "core/DrivingSceneFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_DeviceServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace trayek;
using core_test::DrivingSceneTest;
using MM = Vant_MoneyManager;

namespace {

struct MoneyTest : DrivingSceneTest {
    // The balance is stored before the scene loads because the money manager picks it up when it
    // starts.
    void LoadWith(int balance) {
        SaveStore::Save("Money", balance);
        Load();
    }
    // The live balance and the stored one are read separately, so tests can check that a change
    // reached both.
    int Balance() const { return MM::_Instance->money; }
    int Stored() const { return SaveStore::Load<int>("Money"); }
    // The pack button shown, or -1 when none is.
    int ShownPack() const {
        // Looks at all four buttons instead of stopping at the first one shown, so that two offers
        // at once fail the test.
        int shown = -1;
        for (int i = 0; i < 4; ++i)
            if (Shown("Pack" + std::to_string(i))) {
                EXPECT_EQ(shown, -1) << "more than one pack shown";
                shown = i;
            }
        return shown;
    }
};

}  // namespace

TEST_F(MoneyTest, AFirstStartHasTenThousandAndStoresIt) {
    ASSERT_FALSE(SaveStore::KeyExists("Money"));
    // Works before a scene is loaded: the property supplies the starting amount itself, and only
    // the manager's start saves it.
    EXPECT_EQ(MM::Money(), 10000);
    EXPECT_FALSE(SaveStore::KeyExists("Money")) << "reading the property writes nothing";
    Load();
    EXPECT_EQ(Balance(), 10000);
    EXPECT_EQ(Stored(), 10000);
    EXPECT_EQ(Label("MoneyLabel").text, "10,000");
}

// A trip's earnings are stored with its statistics as the pending result; closing the result pays
// and ends it, and a session that ended on the open result (a kill, a crash, quitting) has it paid
// by the next start, once, doubled if it was.
TEST_F(MoneyTest, AResultNeverClosedIsPaidByTheNextStartOnce) {
    const Vant_TripTotal trip = Vant_TripTotal::Of(160, 5, 3, 225, 2);  // 1675
    Vant_EasySaveManager::RecordTrip(trip);
    int pending = 0;
    ASSERT_TRUE(Vant_EasySaveManager::PendingTrip(pending));
    EXPECT_EQ(pending, trip.total);
    // Replaces the pending 1675 with 3350. It changes what will be paid out but not the income
    // already recorded with the trip.
    Vant_EasySaveManager::SetPendingTrip(2 * trip.total);  // doubled on the panel, then killed
    LogCapture log;
    LoadWith(500);
    EXPECT_EQ(Balance(), 500 + 2 * trip.total);
    EXPECT_EQ(Stored(), 500 + 2 * trip.total);
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::PENDING_TRIP));
    EXPECT_TRUE(log.Contains("Paid 3350 for the last trip, whose result was not closed"));
    EXPECT_EQ(Vant_EasySaveManager::Income(), trip.total) << "the statistics count the trip once";

    // Closing pays and ends the pending result; nothing is left to pay again.
    Vant_EasySaveManager::RecordTrip(trip);
    MM::PayTrip(trip.total);
    // 500 + 3350 from the start, then 1675 for the second trip: 5525, which is 500 plus three
    // times the trip's total.
    EXPECT_EQ(Stored(), 500 + 3 * trip.total);
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::PENDING_TRIP));
    Vant_EasySaveManager::SetPendingTrip(99);
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::PENDING_TRIP))
        << "doubling needs a pending result";
}

TEST_F(MoneyTest, APaymentIsMadeOrTheShortageAndThePackThatCoversItAreShown) {
    struct Case {
        const char* name;
        int balance;
        int price;
        bool paid;
        const char* message;  // the shortage panel's text; null when it stays hidden
        // The smallest pack larger than the shortage. Pack 0 is worth 500000, so 499999 short
        // offers it and exactly 500000 short moves on to pack 1. At 5000000 short no pack is large
        // enough, yet the panel still opens.
        int pack;             // the pack offered, -1 none
    };
    const Case cases[] = {
        {"the balance covers it exactly", 1000, 1000, true, nullptr, -1},
        {"500 short", 1000, 1500, false, "you are short of <color=red>500</color>", 0},
        {"just under the first pack", 0, 499999, false, "you are short of <color=red>499999</color>", 0},
        {"a pack must exceed the shortage", 0, 500000, false, "you are short of <color=red>500000</color>",
         1},
        {"just under the largest pack", 1, 5000000, false, "you are short of <color=red>4999999</color>", 3},
        {"more than any pack", 0, 5000000, false, "you are short of <color=red>5000000</color>", -1},
        {"a negative price is refused", 1000, -5, false, nullptr, -1},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is loaded once for all rows, so the live and the stored balance are both set
        // by hand; setting one alone would let the check on the other use a value from the
        // previous row.
        MM::_Instance->money = c.balance;
        SaveStore::Save("Money", c.balance);
        Object("NotEnoughMoney").SetActive(false);
        Label("NotEnoughLabel").text.clear();
        // All packs start out visible, so the code has to hide the ones that do not fit as well as
        // show the right one.
        for (int i = 0; i < 4; ++i) Object("Pack" + std::to_string(i)).SetActive(true);
        // Money spent and sound plays add up over the rows, so they are compared as differences.
        int spent = Vant_EasySaveManager::MoneySpent();
        int uses = Plays("Use_Money");
        LogCapture log;

        EXPECT_EQ(MM::UseMoney(c.price), c.paid);
        // A refused payment takes nothing at all: the balance is not emptied towards the price.
        int after = c.paid ? c.balance - c.price : c.balance;
        EXPECT_EQ(Balance(), after);
        EXPECT_EQ(Stored(), after);
        EXPECT_EQ(Plays("Use_Money") - uses, c.paid ? 1 : 0);
        EXPECT_EQ(Vant_EasySaveManager::MoneySpent() - spent, c.paid ? c.price : 0);
        EXPECT_EQ(Shown("NotEnoughMoney"), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(Label("NotEnoughLabel").text, c.message);
            EXPECT_EQ(ShownPack(), c.pack);
        }
        // A shortage is ordinary play and logs nothing. A negative price is a caller's mistake: it
        // is refused with an error and no panel, since subtracting -5 would add money.
        EXPECT_EQ(log.Errors().size(), c.price < 0 ? 1u : 0u);
    }
}

TEST_F(MoneyTest, TheBalanceStaysWithinZeroAndTheMaximum) {
    LoadWith(10000);
    MM::GetMoney(MM::MAX_MONEY);
    EXPECT_EQ(Balance(), MM::MAX_MONEY);
    MM::GetMoney(INT_MAX);  // would wrap in 32 bits
    EXPECT_EQ(Balance(), MM::MAX_MONEY);
    EXPECT_EQ(Stored(), MM::MAX_MONEY);
    EXPECT_EQ(Label("MoneyLabel").text, "999,999,999");
    // The sound follows the call and not the amount: the second credit found the balance full and
    // still played it.
    EXPECT_EQ(Plays("Get_Money"), 2);

    // The lower end is clamped as well: 999,999,999 plus INT_MIN is far below zero and ends at 0.
    MM::GetMoney(INT_MIN);
    EXPECT_EQ(Balance(), 0);

    MM::_Instance->money = 999000000;
    // Pack 3 on top of 999,000,000 would pass the maximum, so purchases go through the same limit
    // as earnings.
    MM::_Instance->BuyMoney(3);
    EXPECT_EQ(Balance(), MM::MAX_MONEY);
    LogCapture log;
    // Packs run from 0 to 3; an index past the end logs an error and credits nothing.
    MM::_Instance->BuyMoney(4);
    EXPECT_EQ(Balance(), MM::MAX_MONEY);
    EXPECT_EQ(log.Errors().size(), 1u);

    MM::_Instance->money = 1000;
    EXPECT_FALSE(MM::EnoughMoney(1001));
    EXPECT_TRUE(Shown("NotEnoughMoney"));
    EXPECT_TRUE(MM::EnoughMoney(1000));
    EXPECT_EQ(Balance(), 1000) << "a test pays nothing";
}

TEST_F(MoneyTest, TheBigSpenderIsAskedForOnlyOnceTheTotalSpentPasses500000) {
    LoadWith(MM::MAX_MONEY);
    // A reference to the live list of requests, so the later checks see entries added after this
    // line.
    const auto& asked = GooglePlayGameServices::UnlockRequests();
    ASSERT_TRUE(MM::UseMoney(499999));
    ASSERT_TRUE(MM::UseMoney(1));
    EXPECT_EQ(Vant_EasySaveManager::MoneySpent(), 500000);
    // 499999 + 1 is exactly 500000, and the total has to be above that. The next payment makes it
    // 500001.
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(MM::UseMoney(1));
    ASSERT_TRUE(MM::UseMoney(1));
    // The request is repeated with each payment beyond the mark; the manager keeps no note of
    // having asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"achievement_big_spender", "achievement_big_spender"}));
}

TEST_F(MoneyTest, TheMoneyPanelShowsForTheLengthOfATransaction) {
    LoadWith(2500);
    Spawn();
    // Changed directly, so the label still shows the old amount until the transaction starts.
    MM::_Instance->money = 3000;  // the label is refreshed when the panel opens
    Vant_GameManager::StartTransaction();
    EXPECT_TRUE(Shown("MoneyPanel"));
    EXPECT_EQ(Label("MoneyLabel").text, "3,000");
    Vant_GameManager::EndTransaction();
    EXPECT_FALSE(Shown("MoneyPanel"));
}

TEST_F(MoneyTest, RatingTwiceOpensTheStorePageTwiceAndRewardsOnceTwoSecondsLater) {
    LoadWith(10000);
    MM& m = *MM::_Instance;
    m.moneyLabel2 = &Label("NotEnoughLabel");  // a second label, which the reward leaves alone
    m.moneyLabel2->text = "second";
    m.Rate_Us();
    // Pressed again while the first wait is running. Both presses open the page, but the reward
    // must be paid once, so its flag has to be respected when a wait ends and not just when it
    // begins.
    m.Rate_Us();
    EXPECT_EQ(Vant_DeviceServices::OpenedURLs().size(), 2u);
    EXPECT_EQ(Vant_DeviceServices::OpenedURLs()[0], m.storePageAddress + m.appIdentifier);

    engine.Run(1.9f, kDt);
    EXPECT_EQ(Balance(), 10000);
    engine.Run(0.2f, kDt);
    // The reward is 3999, paid between 1.9 and 2.1 seconds after the press.
    EXPECT_EQ(Balance(), 13999);
    EXPECT_EQ(Stored(), 13999);
    EXPECT_EQ(Label("MoneyLabel").text, "13,999");
    EXPECT_EQ(PlayerPrefs::GetInt("First_Time_Rate"), 1);
    EXPECT_EQ(m.moneyLabel2->text, "second");
    // The reward is credited without the sound that GetMoney plays.
    EXPECT_EQ(Plays("Get_Money"), 0);
    engine.Run(5, kDt);
    EXPECT_EQ(Balance(), 13999);
}

TEST_F(MoneyTest, TheRatingRewardIsClampedToo) {
    LoadWith(999999000);
    MM::_Instance->Rate_Us();
    engine.Run(2.1f, kDt);
    // 999,999,000 + 3999 would be 1,000,002,999, above the maximum.
    EXPECT_EQ(Balance(), MM::MAX_MONEY);
    EXPECT_EQ(Stored(), MM::MAX_MONEY);
}

namespace {

// The money lines of the trace, as the app's trace writer would receive them.
struct MoneyTrace {
    // Copies of the received lines, so they stay valid after the sink call returns.
    std::vector<nlohmann::json> lines;
    MoneyTrace() {
        // The sink is a plain function with a user pointer, so the lambda captures nothing and
        // gets its object back through `user`.
        GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void* user) {
                if (kind == "money") static_cast<MoneyTrace*>(user)->lines.push_back(data);
            },
            this);
    }
    // The sink holds a pointer to this object and must be removed before the object goes away; a
    // later money change would otherwise write into a dead list.
    ~MoneyTrace() { GameTrace::SetSink(nullptr, nullptr); }
};

}  // namespace

TEST_F(MoneyTest, EveryChangeAndEveryRefusalReachesTheTrace) {
    struct Case {
        const char* name;
        std::function<void()> act;
        nlohmann::json line;  // null: nothing is traced
    };
    LoadWith(1000);
    MM& m = *MM::_Instance;
    // The rows form one chain on a single balance: each `before` is the balance the previous row
    // left, from 1000 to 1250, 2000, 1500 and so on. Moving or removing a row changes the numbers
    // of those after it. A refusal keeps `before` and `after` equal and adds the shortfall, such
    // as 1800 - 1500 = 300. In the last row `amount` is what was asked for, not the 998,498,499
    // that fitted under the maximum.
    const Case cases[] = {
        {"a credit",
         [] { MM::GetMoney(250); },
         {{"reason", "earned"}, {"amount", 250}, {"before", 1000}, {"after", 1250}, {"by", "GetMoney"}}},
        {"a trip's payout",
         [] { MM::PayTrip(750); },
         {{"reason", "earned"}, {"amount", 750}, {"before", 1250}, {"after", 2000}, {"by", "PayTrip"}}},
        {"a payment",
         [] { MM::UseMoney(500); },
         {{"reason", "spent"}, {"amount", 500}, {"before", 2000}, {"after", 1500}, {"by", "UseMoney"}}},
        {"a payment the balance does not cover",
         [] { MM::UseMoney(1800); },
         {{"reason", "refused"},
          {"amount", 1800},
          {"before", 1500},
          {"after", 1500},
          {"shortfall", 300},
          {"by", "UseMoney"}}},
        {"a test the balance fails",
         [] { MM::EnoughMoney(1600); },
         {{"reason", "refused"},
          {"amount", 1600},
          {"before", 1500},
          {"after", 1500},
          {"shortfall", 100},
          {"by", "EnoughMoney"}}},
        {"a test the balance passes", [] { MM::EnoughMoney(1500); }, nullptr},
        {"a purchase pack",
         [&] { m.BuyMoney(0); },
         {{"reason", "earned"}, {"amount", 500000}, {"before", 1500}, {"after", 501500}, {"by", "BuyMoney"}}},
        {"a credit cut at the maximum",
         [] { MM::GetMoney(MM::MAX_MONEY); },
         {{"reason", "earned"},
          {"amount", MM::MAX_MONEY},
          {"before", 501500},
          {"after", MM::MAX_MONEY},
          {"by", "GetMoney"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoneyTrace trace;
        c.act();
        if (c.line.is_null()) {
            EXPECT_TRUE(trace.lines.empty()) << nlohmann::json(trace.lines).dump();
        } else {
            // Exactly one line per action: PayTrip, for example, must not also be traced as
            // GetMoney.
            ASSERT_EQ(trace.lines.size(), 1u) << nlohmann::json(trace.lines).dump();
            EXPECT_EQ(trace.lines[0], c.line) << trace.lines[0].dump();
        }
    }
}

TEST_F(MoneyTest, TheRatingRewardIsNotLostWhenTheMoneyManagerGoesDuringItsWait) {
    LoadWith(10000);
    MM& m = *MM::_Instance;
    m.Rate_Us();
    engine.Run(1, kDt);
    // One second into the two. The balance and the flag are both written at the end of the wait,
    // so stopping it leaves neither behind and the reward can still be earned later.
    m.gameObject().SetActive(false);  // hidden within the 2 s: the wait stops
    engine.Run(3, kDt);
    EXPECT_EQ(Stored(), 10000);
    EXPECT_EQ(PlayerPrefs::GetInt("First_Time_Rate", 0), 0) << "not marked as given";

    m.gameObject().SetActive(true);
    m.Rate_Us();  // the next visit of the store page pays it
    engine.Run(2.1f, kDt);
    EXPECT_EQ(Stored(), 13999);
    EXPECT_EQ(PlayerPrefs::GetInt("First_Time_Rate", 0), 1);
    // With the flag stored, another visit waits just as long but pays nothing.
    m.Rate_Us();
    engine.Run(2.1f, kDt);
    EXPECT_EQ(Stored(), 13999) << "once only";
}

TEST_F(MoneyTest, AnInactiveMoneyManagerNoLongerShowsItsPanel) {
    LoadWith(2500);
    MM& m = *MM::_Instance;
    m.gameObject().SetActive(false);
    Vant_GameManager::StartTransaction();
    EXPECT_FALSE(Shown("MoneyPanel")) << "it unsubscribed when it became inactive";
    m.gameObject().SetActive(true);
    // Becoming active again subscribes the manager anew, so the panel opens once more.
    Vant_GameManager::StartTransaction();
    EXPECT_TRUE(Shown("MoneyPanel"));
    m.gameObject().SetActive(false);
    // Shown by hand because a panel that was already hidden could not reveal whether the end event
    // was still being handled.
    Object("MoneyPanel").SetActive(true);
    Vant_GameManager::EndTransaction();
    EXPECT_TRUE(Shown("MoneyPanel")) << "nor hides it";
}
