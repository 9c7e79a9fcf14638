// The stored settings and progress: what a fresh install reads, which key each property writes,
// and the properties with rules of their own (strobe, money spent, play time).
#include "core/Vant_EasySaveManager.h"

#include "core/Vant_TripTotal.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <variant>
#include <vector>

using namespace trayek;
using namespace std::chrono_literals;
using M = Vant_EasySaveManager;

namespace {

using Stored = std::variant<int, bool, float, std::string, glm::vec3, glm::quat>;

struct EasySaveTest : ::testing::Test {
    Engine engine;
    EasySaveTest() { StoreDatabase::OpenMemory(); }
    ~EasySaveTest() override { StoreDatabase::Close(); }
};

Stored LoadAs(const Stored& like, const std::string& key) {
    return std::visit(
        [&](const auto& v) -> Stored { return SaveStore::Load<std::decay_t<decltype(v)>>(key); }, like);
}

struct Property {
    const char* name;
    std::string key;
    std::function<Stored()> get;
    Stored fresh;                     // what a fresh install reads
    std::function<void(Stored)> set;  // stores `sample` through the property
    Stored sample;
};

template <typename T>
std::function<void(Stored)> Setter(void (*set)(T)) {
    return [set](Stored v) { set(std::get<std::remove_cvref_t<T>>(v)); };
}
std::function<void(Stored)> TextSetter(void (*set)(std::string_view)) {
    return [set](Stored v) { set(std::get<std::string>(v)); };
}

const glm::quat kIdentity(1, 0, 0, 0);

std::vector<Property> Properties() {
    return {
        {"SteerInput", "steer", [] { return Stored(M::SteerInput()); }, 0, Setter(M::SetSteerInput), 2},
        {"ReverseControl", "reverse", [] { return Stored(M::ReverseControl()); }, true,
         Setter(M::SetReverseControl), false},
        {"Quality", "quality", [] { return Stored(M::Quality()); }, 1, Setter(M::SetQuality), 2},
        {"Mute", "mute", [] { return Stored(M::Mute()); }, false, Setter(M::SetMute), true},
        {"Notification", "notification", [] { return Stored(M::Notification()); }, true,
         Setter(M::SetNotification), false},
        {"Spion", "spion", [] { return Stored(M::Spion()); }, false, Setter(M::SetSpion), true},
        {"PlayerName", "playername", [] { return Stored(M::PlayerName()); }, std::string("- Driver Name -"),
         TextSetter(M::SetPlayerName), std::string("Budi")},
        {"Livery", "buslivery", [] { return Stored(M::Livery()); }, 0, Setter(M::SetLivery), 3},
        {"Velg", "velg", [] { return Stored(M::Velg()); }, 0, Setter(M::SetVelg), 4},
        {"Klakson", "klakson", [] { return Stored(M::Klakson()); }, 0, Setter(M::SetKlakson), 5},
        {"HoonkaA", "hoonkaA", [] { return Stored(M::HoonkaA()); }, 0, Setter(M::SetHoonkaA), 2},
        {"HoonkaB", "hoonkaB", [] { return Stored(M::HoonkaB()); }, 1, Setter(M::SetHoonkaB), 3},
        {"FRONT_BUMPER", "fBumper", [] { return Stored(M::FRONT_BUMPER()); }, -1, Setter(M::SetFRONT_BUMPER),
         0},
        {"REAR_BUMPER", "rBumper", [] { return Stored(M::REAR_BUMPER()); }, -1, Setter(M::SetREAR_BUMPER), 1},
        {"IsSDD", "sdd", [] { return Stored(M::IsSDD()); }, false, Setter(M::SetSDD), true},
        {"SDD_Unlocked", "sddunlocked", [] { return Stored(M::SDD_Unlocked()); }, false,
         Setter(M::SetSDD_Unlocked), true},
        {"SHD_Upgraded", "shdupgraded", [] { return Stored(M::SHD_Upgraded()); }, false,
         Setter(M::SetSHD_Upgraded), true},
        {"Income", "income", [] { return Stored(M::Income()); }, 0, Setter(M::SetIncome), 125000},
        {"Distance", "distance", [] { return Stored(M::Distance()); }, 0.0f, Setter(M::SetDistance), 42.5f},
        {"Passenger", "passenger", [] { return Stored(M::Passenger()); }, 0, Setter(M::SetPassenger), 88},
        {"LastPosition", "lastposition", [] { return Stored(M::LastPosition()); }, glm::vec3(0.0f),
         Setter(M::SetLastPosition), glm::vec3(1, 2, 3)},
        {"LastRotation", "lastrotation", [] { return Stored(M::LastRotation()); }, kIdentity,
         Setter(M::SetLastRotation), glm::quat(0.5f, 0.5f, 0.5f, 0.5f)},
        {"Fuel", "lastfuel", [] { return Stored(M::Fuel()); }, 100.0f, Setter(M::SetFuel), 12.5f},
        {"LastMap", "lastmap", [] { return Stored(M::LastMap()); }, std::string("Bandung"),
         TextSetter(M::SetLastMap), std::string("Jakarta")},
        {"Start_Location", "startsession", [] { return Stored(M::Start_Location()); }, std::string(),
         TextSetter(M::SetStart_Location), std::string("Terminal Leuwipanjang")},
        {"IsLiveryUnlocked(12)", "livery-12", [] { return Stored(M::IsLiveryUnlocked(12)); }, false,
         [](Stored v) { M::SetLiveryUnlocked(12, std::get<bool>(v)); }, true},
        {"IsVelgUnlocked(0)", "velg-0", [] { return Stored(M::IsVelgUnlocked(0)); }, false,
         [](Stored v) { M::SetVelgUnlocked(0, std::get<bool>(v)); }, true},
        {"IsKlaksonUnlocked(3)", "klakson-3", [] { return Stored(M::IsKlaksonUnlocked(3)); }, false,
         [](Stored v) { M::SetKlaksonUnlocked(3, std::get<bool>(v)); }, true},
        {"IsHoonkaUnlocked(1)", "hoonka-1", [] { return Stored(M::IsHoonkaUnlocked(1)); }, false,
         [](Stored v) { M::SetHoonkaUnlocked(1, std::get<bool>(v)); }, true},
        {"IsStroboUnlocked(2)", "strobo-2", [] { return Stored(M::IsStroboUnlocked(2)); }, false,
         [](Stored v) { M::SetStroboUnlocked(2, std::get<bool>(v)); }, true},
        {"IsFBumperUnlocked(10)", "fBumper-10", [] { return Stored(M::IsFBumperUnlocked(10)); }, false,
         [](Stored v) { M::SetFBumperUnlocked(10, std::get<bool>(v)); }, true},
        {"IsRBumperUnlocked(7)", "rBumper-7", [] { return Stored(M::IsRBumperUnlocked(7)); }, false,
         [](Stored v) { M::SetRBumperUnlocked(7, std::get<bool>(v)); }, true},
    };
}

}  // namespace

TEST_F(EasySaveTest, AFreshInstallReadsTheDefaultsAndReadingWritesNothing) {
    LogCapture log;
    for (const Property& p : Properties()) {
        EXPECT_EQ(p.get(), p.fresh) << p.name;
        EXPECT_FALSE(SaveStore::KeyExists(p.key)) << p.name << " wrote \"" << p.key << "\"";
    }
    EXPECT_EQ(M::USED_STROBO(), -1);
    EXPECT_EQ(M::MoneySpent(), 0);
    EXPECT_EQ(M::PlayTime(), 0s);
    for (const char* key : {"strobo", "moneyspent", "playtimehour", "playtimeminute", "playtimesecond",
                            "lastdistance", "lastpassenger", "lasthoonka"})
        EXPECT_FALSE(SaveStore::KeyExists(key)) << key;
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(EasySaveTest, EachPropertyStoresUnderItsKeyAndReadsItBack) {
    for (const Property& p : Properties()) {
        p.set(p.sample);
        EXPECT_EQ(LoadAs(p.sample, p.key), p.sample) << p.name << " under \"" << p.key << "\"";
        EXPECT_EQ(p.get(), p.sample) << p.name;
    }
}

TEST_F(EasySaveTest, AMistypedKeyReadsTheDefaultWithAnErrorLine) {
    SaveStore::Save("quality", std::string("high"));
    SaveStore::Save("livery-4", 1);
    LogCapture log;
    EXPECT_EQ(M::Quality(), 1);
    EXPECT_FALSE(M::IsLiveryUnlocked(4));
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(EasySaveTest, TheChosenStrobeCountsOnlyOnceItIsUnlocked) {
    M::SetUSED_STROBO(2);
    EXPECT_EQ(M::USED_STROBO(), -1);  // "strobo-2" absent
    M::SetStroboUnlocked(2, false);
    EXPECT_EQ(M::USED_STROBO(), -1);
    M::SetStroboUnlocked(2, true);
    EXPECT_EQ(M::USED_STROBO(), 2);
    M::SetUSED_STROBO(-1);
    EXPECT_EQ(M::USED_STROBO(), -1);
    EXPECT_FALSE(M::IsStroboUnlocked(-1));
}

TEST_F(EasySaveTest, MoneySpentAddsAndSaturates) {
    M::AddMoneySpent(300);
    M::AddMoneySpent(300);
    EXPECT_EQ(M::MoneySpent(), 600);
    M::AddMoneySpent(INT_MAX);
    EXPECT_EQ(M::MoneySpent(), INT_MAX);
}

TEST_F(EasySaveTest, PlayTimeAddsEachComponentWithoutCarryAndReadsNormalised) {
    M::AddPlayTime(50min);
    M::AddPlayTime(30min + 15s);
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 80);
    EXPECT_EQ(SaveStore::Load<int>("playtimesecond"), 15);
    LogCapture log;
    EXPECT_EQ(M::PlayTime(), 1h + 20min + 15s);
    EXPECT_TRUE(log.Contains("0 80 15"));

    // Only the hours component (0..23) is kept: whole days drop out.
    M::AddPlayTime(std::chrono::hours(24 + 2) + 5min);
    EXPECT_EQ(SaveStore::Load<int>("playtimehour"), 2);
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 85);

    // A clock set back during a session gives a negative span: nothing is added.
    M::AddPlayTime(-10min);
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 85);
}

TEST_F(EasySaveTest, PlayTimeReadsZeroUntilTheSecondsKeyExists) {
    SaveStore::Save("playtimehour", 3);
    LogCapture log;
    EXPECT_EQ(M::PlayTime(), 0s);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EasySaveTest, ATripAddsToTheLifetimeStatisticsAndClearsTheSavedHornCount) {
    M::SetDistance(2.5f);
    M::SetPassenger(10);
    M::SetIncome(1000);
    SaveStore::Save(M::LAST_HOONKA, 7);
    M::RecordTrip(Vant_TripTotal::Of(160, 5, 3, 225, 2));
    EXPECT_FLOAT_EQ(M::Distance(), 162.5f);
    EXPECT_EQ(M::Passenger(), 13);
    EXPECT_EQ(M::Income(), 1000 + 800 + 675 + 200);
    EXPECT_EQ(SaveStore::Load<int>(M::LAST_HOONKA, -1), 0);

    M::SetPassenger(INT_MAX - 1);
    M::SetIncome(INT_MAX - 1);
    M::RecordTrip(Vant_TripTotal::Of(0, 0, 3, 225, 0));
    EXPECT_EQ(M::Passenger(), INT_MAX) << "the lifetime totals stop at the int range";
    EXPECT_EQ(M::Income(), INT_MAX);
}
