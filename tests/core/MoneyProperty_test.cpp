// The balance under random play: seeded sequences of earnings, payments, refused payments, packs,
// trip results closed, doubled or left open by a killed session, and restarts. After every step the
// balance in memory, the stored one and the label agree with a model kept here (start + earned -
// spent, within 0 and the cap); every trip is paid exactly once (doubled when it was) and counted
// once in the statistics, and the trace's money lines add up to the balance.
#include "core/DrivingSceneFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/GameTrace.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <random>

using namespace trayek;
using MM = Vant_MoneyManager;

namespace {

// One run of the game on the driving scene; a new one over the same store is a restart.
struct Session {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Driving");
    Session() {
        TemplateLibrary::AddSource("CoreBus", core_test::ReadFixture("CoreBus.json"));
        TemplateLibrary::AddSource("CorePassenger", core_test::ReadFixture("CorePassenger.json"));
        std::vector<std::string> errors;
        EXPECT_TRUE(SceneFile::LoadFromString(core_test::ReadFixture("DrivingScene.json"),
                                              "tests/core/files/DrivingScene.json", scene, &errors))
            << ::testing::PrintToString(errors);
        engine.Step(0.02f);
    }
    Vant_UIManager& ui() {
        Vant_UIManager* found = nullptr;
        Engine::Current().ForEachObject([&](GameObject& g) {
            if (!found) found = g.GetComponent<Vant_UIManager>();
        });
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

struct TraceLine {
    std::string reason, by;
    int64_t amount = 0, before = 0, after = 0;
};

struct Trace {
    std::vector<TraceLine> money;
    int64_t shownTotal = -1;  // the total of the last result shown
};

void Collect(std::string_view kind, const nlohmann::json& data, void* user) {
    auto& t = *static_cast<Trace*>(user);
    if (kind == "dialog" && data.value("dialog", "") == "Result" && data.value("action", "") == "shown")
        t.shownTotal = data.value("total", int64_t(-1));
    if (kind != "money") return;
    t.money.push_back({data.value("reason", ""), data.value("by", ""), data.value("amount", int64_t(0)),
                       data.value("before", int64_t(0)), data.value("after", int64_t(0))});
}

struct MoneyProperty : ::testing::TestWithParam<uint32_t> {
    test_support::MemoryStore store;
    Trace trace;
    void SetUp() override { GameTrace::SetSink(&Collect, &trace); }
    void TearDown() override { GameTrace::SetSink(nullptr, nullptr); }
};

}  // namespace

TEST_P(MoneyProperty, TheBalanceFollowsEveryStepAndEveryTripIsPaidOnce) {
    std::mt19937 rng(GetParam());
    auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    std::optional<Session> session;
    session.emplace();

    int64_t model = 10000;      // a first start's balance
    int64_t owedTrips = 0;      // the trip totals settled so far, doubled where they were
    int64_t countedIncome = 0;  // the undoubled totals, which the statistics count
    int64_t open = -1;          // the total of a result shown but not closed, or -1
    bool doubled = false;       // the open result was doubled
    auto clamp = [](int64_t v) { return std::clamp<int64_t>(v, 0, MM::MAX_MONEY); };

    for (int step = 0; step < 250; ++step) {
        const int op = int(pick(0, 9));
        std::string what;
        if (open >= 0 && op < 7) {
            // A shown result: double it (once; a second offer does nothing), close it (twice: the
            // second close finds it paid) or end the session on it.
            Vant_UIManager& ui = session->ui();
            if (op < 3) {
                EXPECT_EQ(ui.ResultReward(), !doubled);
                if (!doubled) open = std::min<int64_t>(open * 2, INT_MAX);
                doubled = true;
                what = "double";
            } else if (op < 6) {
                ui.CloseResult();
                ui.CloseResult();
                model = clamp(model + open);
                owedTrips += open;
                open = -1;
                what = "close";
            } else {
                session.reset();
                session.emplace();  // the next start pays what was shown, once
                model = clamp(model + open);
                owedTrips += open;
                open = -1;
                what = "killed on the result";
            }
        } else if (op == 0) {
            const int64_t amount = pick(0, 9) == 0 ? pick(0, INT_MAX) : pick(0, 50000);
            MM::GetMoney(int(amount));
            model = clamp(model + amount);
            what = "earn " + std::to_string(amount);
        } else if (op == 1 || op == 2) {
            const int64_t price = pick(0, std::min<int64_t>(2 * model + 1, INT_MAX));
            const bool paid = MM::UseMoney(int(price));
            EXPECT_EQ(paid, price <= model) << "price " << price << ", balance " << model;
            if (price <= model) model -= price;
            what = "spend " + std::to_string(price);
        } else if (op == 3) {
            EXPECT_FALSE(MM::UseMoney(-int(pick(1, INT_MAX))));
            EXPECT_EQ(MM::EnoughMoney(int(model) + 1), false);
            what = "refused";
        } else if (op == 4) {
            const int pack = int(pick(-1, 4));
            MM::_Instance->BuyMoney(pack);
            if (pack >= 0 && pack < 4) model = clamp(model + MM::IAPValue[size_t(pack)]);
            what = "pack " + std::to_string(pack);
        } else if (op == 5 && open < 0) {
            Vant_BusElementAssistant::_Instance->totalDistance = float(pick(0, 400)) / 10.0f;
            trace.shownTotal = -1;
            Vant_GameManager::EndTrip();
            ASSERT_GE(trace.shownTotal, 0) << "the result is shown";
            open = trace.shownTotal;
            doubled = false;
            countedIncome += open;
            what = "trip of " + std::to_string(open);
        } else {
            // A restart; one with a result open is a session ended on it, which the next start pays.
            session.reset();
            session.emplace();
            if (open >= 0) {
                model = clamp(model + open);
                owedTrips += open;
                open = -1;
            }
            what = "restart";
        }
        ASSERT_TRUE(MM::_Instance.Get());
        ASSERT_EQ(MM::_Instance->money, model) << "step " << step << ": " << what;
        ASSERT_EQ(SaveStore::Load<int>("Money"), model) << "step " << step << ": " << what;
        ASSERT_TRUE(MM::_Instance->moneyLabel.Get());
        ASSERT_EQ(MM::_Instance->moneyLabel->text, NumberFormat::Format(int(model), "N0"))
            << "step " << step << ": " << what;
    }

    EXPECT_EQ(Vant_EasySaveManager::Income(), countedIncome) << "each trip counted once";
    int64_t paidTrips = 0, change = 0, last = 10000;
    for (const TraceLine& l : trace.money) {
        if (l.by == "PayTrip" || l.by == "PendingTrip") paidTrips += l.amount;
        EXPECT_EQ(l.before, last) << "each money line starts where the last ended";
        EXPECT_GE(l.after, 0);
        EXPECT_LE(l.after, MM::MAX_MONEY);
        if (l.reason != "refused") change += l.after - l.before;
        last = l.after;
    }
    EXPECT_EQ(paidTrips, owedTrips) << "no trip lost or paid twice";
    EXPECT_EQ(10000 + change, model);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoneyProperty,
                         ::testing::Values(1u, 7u, 42u, 2024u, 31337u, 99991u, 123456789u));
