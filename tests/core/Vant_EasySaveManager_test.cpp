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

namespace {

using Stored = std::variant<int, bool, float, std::string, glm::vec3, glm::quat>;

// Each test gets its own fixture, so each starts from a newly opened in-memory store. That is what
// lets a test speak of a fresh install, and why no test has to erase keys left by another. The
// destructor body closes the store before the engine member is destroyed.
struct EasySaveTest : ::testing::Test {
    Engine engine;
    EasySaveTest() { StoreDatabase::OpenMemory(); }
    ~EasySaveTest() override { StoreDatabase::Close(); }
};

// Reads the key straight from the store, past the property under test. `like` lends only its type:
// the visit picks the alternative it holds and its value is ignored, so a sample of 42.5f turns
// into Load<float>(key).
Stored LoadAs(const Stored& like, const std::string& key) {
    return std::visit(
        [&](const auto& v) -> Stored { return SaveStore::Load<std::decay_t<decltype(v)>>(key); }, like);
}

// One row of the table both table-driven tests walk. `fresh` and `sample` must hold the same
// alternative the getter returns, since two variants with different alternatives compare unequal
// even when the numbers match: int 0 is not float 0.0f.
struct Property {
    const char* name;
    std::string key;
    std::function<Stored()> get;
    Stored fresh;                     // what a fresh install reads
    std::function<void(Stored)> set;  // stores `sample` through the property
    // Has to differ from `fresh`; otherwise a setter that stored nothing would still appear to
    // read back correctly.
    Stored sample;
};

// Adapts a one-argument setter to the table's common signature. T is deduced from the function
// pointer, and its reference and const are stripped before std::get, so a setter taking a const
// vec3& still finds the plain vec3 alternative. A row whose sample has the wrong type throws
// std::bad_variant_access instead of converting.
template <typename T>
std::function<void(Stored)> Setter(void (*set)(T)) {
    return [set](Stored v) { set(std::get<std::remove_cvref_t<T>>(v)); };
}
// Text setters need their own adapter because std::string_view is not an alternative of Stored:
// the general one would ask std::get for a type the variant lacks. The view points into the
// lambda's own copy of the value, which lives until the setter returns.
std::function<void(Stored)> TextSetter(void (*set)(std::string_view)) {
    return [set](Stored v) { set(std::get<std::string>(v)); };
}

// glm's constructor takes w first, so this is w = 1 with a zero vector part: no rotation.
const glm::quat kIdentity(1, 0, 0, 0);

// Literals choose the variant's alternative, so a float property needs 0.0f and a flag needs false
// rather than 0. Several keys differ from the property's name, such as "buslivery" for Livery and
// "lastfuel" for Fuel; stored saves are found by these strings, so renaming one loses the player's
// value. Unlock flags build the key from a prefix and the index, as in "livery-12", and use
// hand-written lambdas because their setters take two arguments. The chosen strobe, money spent
// and play time follow other rules and are tested apart.
std::vector<Property> Properties() {
    return {
        {"SteerInput", "steer", [] { return Stored(Vant_EasySaveManager::SteerInput()); }, 0,
         Setter(Vant_EasySaveManager::SetSteerInput), 2},
        {"ReverseControl", "reverse", [] { return Stored(Vant_EasySaveManager::ReverseControl()); }, true,
         Setter(Vant_EasySaveManager::SetReverseControl), false},
        {"Quality", "quality", [] { return Stored(Vant_EasySaveManager::Quality()); }, 1,
         Setter(Vant_EasySaveManager::SetQuality), 2},
        {"Mute", "mute", [] { return Stored(Vant_EasySaveManager::Mute()); }, false,
         Setter(Vant_EasySaveManager::SetMute), true},
        {"Notification", "notification", [] { return Stored(Vant_EasySaveManager::Notification()); }, true,
         Setter(Vant_EasySaveManager::SetNotification), false},
        {"Spion", "spion", [] { return Stored(Vant_EasySaveManager::Spion()); }, false,
         Setter(Vant_EasySaveManager::SetSpion), true},
        {"PlayerName", "playername", [] { return Stored(Vant_EasySaveManager::PlayerName()); },
         std::string("- Driver Name -"), TextSetter(Vant_EasySaveManager::SetPlayerName),
         std::string("Budi")},
        {"Livery", "buslivery", [] { return Stored(Vant_EasySaveManager::Livery()); }, 0,
         Setter(Vant_EasySaveManager::SetLivery), 3},
        {"Velg", "velg", [] { return Stored(Vant_EasySaveManager::Velg()); }, 0,
         Setter(Vant_EasySaveManager::SetVelg), 4},
        {"Klakson", "klakson", [] { return Stored(Vant_EasySaveManager::Klakson()); }, 0,
         Setter(Vant_EasySaveManager::SetKlakson), 5},
        {"HoonkaA", "hoonkaA", [] { return Stored(Vant_EasySaveManager::HoonkaA()); }, 0,
         Setter(Vant_EasySaveManager::SetHoonkaA), 2},
        {"HoonkaB", "hoonkaB", [] { return Stored(Vant_EasySaveManager::HoonkaB()); }, 1,
         Setter(Vant_EasySaveManager::SetHoonkaB), 3},
        {"FRONT_BUMPER", "fBumper", [] { return Stored(Vant_EasySaveManager::FRONT_BUMPER()); }, -1,
         Setter(Vant_EasySaveManager::SetFRONT_BUMPER), 0},
        {"REAR_BUMPER", "rBumper", [] { return Stored(Vant_EasySaveManager::REAR_BUMPER()); }, -1,
         Setter(Vant_EasySaveManager::SetREAR_BUMPER), 1},
        {"IsSDD", "sdd", [] { return Stored(Vant_EasySaveManager::IsSDD()); }, false,
         Setter(Vant_EasySaveManager::SetSDD), true},
        {"SDD_Unlocked", "sddunlocked", [] { return Stored(Vant_EasySaveManager::SDD_Unlocked()); }, false,
         Setter(Vant_EasySaveManager::SetSDD_Unlocked), true},
        {"SHD_Upgraded", "shdupgraded", [] { return Stored(Vant_EasySaveManager::SHD_Upgraded()); }, false,
         Setter(Vant_EasySaveManager::SetSHD_Upgraded), true},
        {"Income", "income", [] { return Stored(Vant_EasySaveManager::Income()); }, 0,
         Setter(Vant_EasySaveManager::SetIncome), 125000},
        {"Distance", "distance", [] { return Stored(Vant_EasySaveManager::Distance()); }, 0.0f,
         Setter(Vant_EasySaveManager::SetDistance), 42.5f},
        {"Passenger", "passenger", [] { return Stored(Vant_EasySaveManager::Passenger()); }, 0,
         Setter(Vant_EasySaveManager::SetPassenger), 88},
        {"LastPosition", "lastposition", [] { return Stored(Vant_EasySaveManager::LastPosition()); },
         glm::vec3(0.0f), Setter(Vant_EasySaveManager::SetLastPosition), glm::vec3(1, 2, 3)},
        {"LastRotation", "lastrotation", [] { return Stored(Vant_EasySaveManager::LastRotation()); },
         kIdentity, Setter(Vant_EasySaveManager::SetLastRotation), glm::quat(0.5f, 0.5f, 0.5f, 0.5f)},
        {"Fuel", "lastfuel", [] { return Stored(Vant_EasySaveManager::Fuel()); }, 100.0f,
         Setter(Vant_EasySaveManager::SetFuel), 12.5f},
        {"LastMap", "lastmap", [] { return Stored(Vant_EasySaveManager::LastMap()); }, std::string("Bandung"),
         TextSetter(Vant_EasySaveManager::SetLastMap), std::string("Jakarta")},
        {"Start_Location", "startsession", [] { return Stored(Vant_EasySaveManager::Start_Location()); },
         std::string(), TextSetter(Vant_EasySaveManager::SetStart_Location),
         std::string("Terminal Leuwipanjang")},
        {"IsLiveryUnlocked(12)", "livery-12",
         [] { return Stored(Vant_EasySaveManager::IsLiveryUnlocked(12)); }, false,
         [](Stored v) { Vant_EasySaveManager::SetLiveryUnlocked(12, std::get<bool>(v)); }, true},
        {"IsVelgUnlocked(0)", "velg-0", [] { return Stored(Vant_EasySaveManager::IsVelgUnlocked(0)); }, false,
         [](Stored v) { Vant_EasySaveManager::SetVelgUnlocked(0, std::get<bool>(v)); }, true},
        {"IsKlaksonUnlocked(3)", "klakson-3",
         [] { return Stored(Vant_EasySaveManager::IsKlaksonUnlocked(3)); }, false,
         [](Stored v) { Vant_EasySaveManager::SetKlaksonUnlocked(3, std::get<bool>(v)); }, true},
        {"IsHoonkaUnlocked(1)", "hoonka-1", [] { return Stored(Vant_EasySaveManager::IsHoonkaUnlocked(1)); },
         false, [](Stored v) { Vant_EasySaveManager::SetHoonkaUnlocked(1, std::get<bool>(v)); }, true},
        {"IsStroboUnlocked(2)", "strobo-2", [] { return Stored(Vant_EasySaveManager::IsStroboUnlocked(2)); },
         false, [](Stored v) { Vant_EasySaveManager::SetStroboUnlocked(2, std::get<bool>(v)); }, true},
        {"IsFBumperUnlocked(10)", "fBumper-10",
         [] { return Stored(Vant_EasySaveManager::IsFBumperUnlocked(10)); }, false,
         [](Stored v) { Vant_EasySaveManager::SetFBumperUnlocked(10, std::get<bool>(v)); }, true},
        {"IsRBumperUnlocked(7)", "rBumper-7",
         [] { return Stored(Vant_EasySaveManager::IsRBumperUnlocked(7)); }, false,
         [](Stored v) { Vant_EasySaveManager::SetRBumperUnlocked(7, std::get<bool>(v)); }, true},
    };
}

}  // namespace

TEST_F(EasySaveTest, AFreshInstallReadsTheDefaultsAndReadingWritesNothing) {
    // Capturing begins before the first read, so the last check also proves that an absent key is
    // a normal case and not an error.
    LogCapture log;
    for (const Property& p : Properties()) {
        EXPECT_EQ(p.get(), p.fresh) << p.name;
        // Checked after the getter has run: a getter that saved its default on first use would be
        // caught here.
        EXPECT_FALSE(SaveStore::KeyExists(p.key)) << p.name << " wrote \"" << p.key << "\"";
    }
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), -1);
    EXPECT_EQ(Vant_EasySaveManager::MoneySpent(), 0);
    EXPECT_EQ(Vant_EasySaveManager::PlayTime(), 0s);
    // Besides the keys behind the three reads above, the list holds keys of the last trip that no
    // row in the table covers. None of them may appear as a side effect of reading.
    for (const char* key : {"strobo", "moneyspent", "playtimehour", "playtimeminute", "playtimesecond",
                            "lastdistance", "lastpassenger", "lasthoonka"})
        EXPECT_FALSE(SaveStore::KeyExists(key)) << key;
    EXPECT_TRUE(log.Errors().empty());
}

// Both comparisons are needed. A getter and setter that agreed on a wrong key would pass the
// second one alone; the direct load ties the value to the expected key and type.
TEST_F(EasySaveTest, EachPropertyStoresUnderItsKeyAndReadsItBack) {
    for (const Property& p : Properties()) {
        // Rows run in order on one store. IsSDD is therefore set and read back as true while
        // SDD_Unlocked is still unset, which shows that the stored choice of body does not depend
        // on ownership, unlike the strobe.
        p.set(p.sample);
        EXPECT_EQ(LoadAs(p.sample, p.key), p.sample) << p.name << " under \"" << p.key << "\"";
        EXPECT_EQ(p.get(), p.sample) << p.name;
    }
}

TEST_F(EasySaveTest, AMistypedKeyReadsTheDefaultWithAnErrorLine) {
    SaveStore::Save("quality", std::string("high"));
    // An int 1 is not taken as true: the stored type has to be bool, so this unlock reads as
    // locked.
    SaveStore::Save("livery-4", 1);
    // Opened after the two saves so that the count of 2 covers the reads alone, one error for each
    // mistyped key.
    LogCapture log;
    EXPECT_EQ(Vant_EasySaveManager::Quality(), 1);
    EXPECT_FALSE(Vant_EasySaveManager::IsLiveryUnlocked(4));
    EXPECT_EQ(log.Errors().size(), 2u);
}

// The choice and the unlock are stored separately, and the getter combines them. Choice 2 stays
// stored while it is locked, so unlocking it later makes the getter return 2 without choosing
// again.
TEST_F(EasySaveTest, TheChosenStrobeCountsOnlyOnceItIsUnlocked) {
    Vant_EasySaveManager::SetUSED_STROBO(2);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), -1);  // "strobo-2" absent
    // An unlock stored as false has to act like an absent one; testing only whether the key exists
    // would wrongly accept it.
    Vant_EasySaveManager::SetStroboUnlocked(2, false);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), -1);
    Vant_EasySaveManager::SetStroboUnlocked(2, true);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), 2);
    // -1 means no strobe. It reads back as -1 without being unlocked, and the last check confirms
    // that index -1 itself counts as locked.
    Vant_EasySaveManager::SetUSED_STROBO(-1);
    EXPECT_EQ(Vant_EasySaveManager::USED_STROBO(), -1);
    EXPECT_FALSE(Vant_EasySaveManager::IsStroboUnlocked(-1));
}

TEST_F(EasySaveTest, MoneySpentAddsAndSaturates) {
    Vant_EasySaveManager::AddMoneySpent(300);
    Vant_EasySaveManager::AddMoneySpent(300);
    EXPECT_EQ(Vant_EasySaveManager::MoneySpent(), 600);
    // 600 + INT_MAX does not fit in an int, so the sum stops at INT_MAX instead of wrapping to a
    // negative total.
    Vant_EasySaveManager::AddMoneySpent(INT_MAX);
    EXPECT_EQ(Vant_EasySaveManager::MoneySpent(), INT_MAX);
}

TEST_F(EasySaveTest, PlayTimeAddsEachComponentWithoutCarryAndReadsNormalised) {
    Vant_EasySaveManager::AddPlayTime(50min);
    Vant_EasySaveManager::AddPlayTime(30min + 15s);
    // 50 + 30 = 80 minutes stay in the minutes key. The writer adds component by component and
    // leaves the carry into hours to the reader.
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 80);
    EXPECT_EQ(SaveStore::Load<int>("playtimesecond"), 15);
    LogCapture log;
    // The stored 0 h, 80 min, 15 s become 1 h 20 min 15 s only in the returned duration; the log
    // line below still shows the raw components.
    EXPECT_EQ(Vant_EasySaveManager::PlayTime(), 1h + 20min + 15s);
    EXPECT_TRUE(log.Contains("0 80 15"));

    // Only the hours component (0..23) is kept: whole days drop out.
    Vant_EasySaveManager::AddPlayTime(std::chrono::hours(24 + 2) + 5min);
    // 26 hours keep 26 - 24 = 2, while the 5 minutes go on top of the stored 80 and give 85.
    EXPECT_EQ(SaveStore::Load<int>("playtimehour"), 2);
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 85);

    // A clock set back during a session gives a negative span: nothing is added.
    Vant_EasySaveManager::AddPlayTime(-10min);
    // Adding the negative span by components would have left 75 here.
    EXPECT_EQ(SaveStore::Load<int>("playtimeminute"), 85);
}

// The seconds key decides whether any play time counts as recorded. Three stored hours without it
// read as zero, and the line that normally lists the components is not logged either.
TEST_F(EasySaveTest, PlayTimeReadsZeroUntilTheSecondsKeyExists) {
    SaveStore::Save("playtimehour", 3);
    LogCapture log;
    EXPECT_EQ(Vant_EasySaveManager::PlayTime(), 0s);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EasySaveTest, ATripAddsToTheLifetimeStatisticsAndClearsTheSavedHornCount) {
    Vant_EasySaveManager::SetDistance(2.5f);
    Vant_EasySaveManager::SetPassenger(10);
    Vant_EasySaveManager::SetIncome(1000);
    // A count other than zero is stored first so that the clearing can be seen.
    SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, 7);
    Vant_EasySaveManager::RecordTrip(Vant_TripTotal::Of(160, 5, 3, 225, 2));
    EXPECT_FLOAT_EQ(Vant_EasySaveManager::Distance(), 162.5f);
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), 13);
    // The trip earns 160 x 5 = 800 for distance and 3 x 225 = 675 for passengers, and its last
    // argument, 2, brings 200: 1675 on top of the earlier 1000.
    EXPECT_EQ(Vant_EasySaveManager::Income(), 1000 + 800 + 675 + 200);
    // The default of -1 tells a stored 0 from an absent key: the count is set to zero, not erased.
    EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA, -1), 0);

    // Both totals sit one below the limit, so 3 passengers and their 675 would each overflow a
    // plain int addition.
    Vant_EasySaveManager::SetPassenger(INT_MAX - 1);
    Vant_EasySaveManager::SetIncome(INT_MAX - 1);
    Vant_EasySaveManager::RecordTrip(Vant_TripTotal::Of(0, 0, 3, 225, 0));
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), INT_MAX) << "the lifetime totals stop at the int range";
    EXPECT_EQ(Vant_EasySaveManager::Income(), INT_MAX);
}
