/*
 * Checks a store of saved progress that keeps typed values under string keys, including what a
 * caller gets when a key is absent, holds another type, or no database is open. The fixture gives
 * each test an in-memory database and closes it afterwards; the reopening test switches to a file
 * in a temporary folder. Tables of variant values drive the broad tests, and std::visit turns an
 * entry back into its concrete type, so the typed save and load are chosen at compile time. Logged
 * errors count as part of the behaviour: tests compare them word for word and in call order.
 */
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreTestSupport.h"

namespace trayek {
namespace {

using Value = std::variant<int, float, bool, std::string, glm::vec3, glm::quat>;

struct Stored {
    const char* name;
    std::string key;
    Value value;
};

const float kInfinity = std::numeric_limits<float>::infinity();

// All entries are stored together, so keys must not collide: "Money" keeps 10000 while "money"
// keeps 5. 1e-38f lies below the smallest normal float, about 1.18e-38, and so checks a subnormal
// value. The string with a zero byte passes its length, 3, because a plain literal would end at
// the zero. The last "e" of the unicode key is a separate literal because it is a hex digit and
// would otherwise be read as part of the \x9F escape.
const Stored kValues[] = {
    {"int", "Money", 10000},
    {"negative int", "strobo", -1},
    {"largest int", "income", INT_MAX},
    {"smallest int", "moneyspent", INT_MIN},
    {"float", "distance", 12.625f},
    {"float with many digits", "lastfuel", 0.1f},
    {"tiny float", "tiny", 1e-38f},
    {"infinite float", "far", -kInfinity},
    {"true", "reverse", true},
    {"false", "mute", false},
    {"string", "playername", std::string("- Driver Name -")},
    {"empty string", "startsession", std::string()},
    {"unicode string", "lastmap", std::string("Bandung \xE2\x80\x93 Jawa Barat \xF0\x9F\x9A\x8C")},
    {"string with a zero byte", "binary", std::string("a\0b", 3)},
    {"string that looks like SQL", "sql", std::string("'); DROP TABLE save_store; --")},
    {"vector", "lastposition", glm::vec3(1.5f, -2.25f, 1e6f)},
    {"rotation", "lastrotation", glm::quat(0.5f, 0.5f, -0.5f, 0.5f)},
    {"key with quotes", "it's \"quoted\"; --", 7},
    {"empty key", "", 3},
    {"unicode key",
     "gr\xC3\xB6\xC3\x9F"
     "e",
     2},
    {"key differing only in case", "money", 5},
};

// The assertion sits inside the lambda, so a failure leaves that one call and the loop goes on to
// the remaining entries.
void SaveAll() {
    for (const Stored& s : kValues)
        std::visit([&](const auto& v) { ASSERT_TRUE(SaveStore::Save(s.key, v)) << s.name; }, s.value);
}

// Runs after the whole table has been saved, so an entry overwritten by a later one shows up here.
// Floats are compared exactly, not within a tolerance: 0.1f must come back as the same float.
void ExpectAll() {
    for (const Stored& s : kValues) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                EXPECT_TRUE(SaveStore::KeyExists(s.key)) << s.name;
                EXPECT_EQ(SaveStore::Load<T>(s.key), v) << s.name;
            },
            s.value);
    }
}

// Tests that expect absent keys or exact log lines depend on starting with an empty store, so no
// state may pass from one test to the next.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { StoreDatabase::OpenMemory(); }
    void TearDown() override { StoreDatabase::Close(); }
};

TEST_F(SaveStoreTest, EveryTypeRoundTripsUnderItsOwnKey) {
    LogCapture log;
    SaveAll();
    ExpectAll();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SaveStoreTest, ValuesSurviveClosingAndReopeningTheFile) {
    store_test::TempDir dir;
    ASSERT_TRUE(StoreDatabase::OpenFile(dir / "profile.db"));
    SaveAll();
    StoreDatabase::Close();

    // The capture starts after the first session has closed, so the final check covers just the
    // reopening and the reads.
    LogCapture log;
    ASSERT_TRUE(StoreDatabase::OpenFile(dir / "profile.db"));
    ExpectAll();
    EXPECT_TRUE(log.Errors().empty());
}

// NaN is not equal to itself, so it cannot go in kValues, where ExpectAll compares with EXPECT_EQ.
TEST_F(SaveStoreTest, NotANumberFloatRoundTrips) {
    SaveStore::Save("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(SaveStore::Load<float>("nan")));
}

// Load without a default treats an absent key as an error and returns the type's default; for a
// rotation that is w = 1 with the rest 0, not all zeros. Load with a default treats absence as
// normal and logs nothing.
TEST_F(SaveStoreTest, AbsentKeysGiveTheTypeDefaultWithAnErrorOrTheCallersDefaultQuietly) {
    LogCapture log;
    EXPECT_EQ(SaveStore::Load<int>("Money"), 0);
    EXPECT_EQ(SaveStore::Load<float>("distance"), 0.0f);
    EXPECT_EQ(SaveStore::Load<bool>("mute"), false);
    EXPECT_EQ(SaveStore::Load<std::string>("playername"), "");
    EXPECT_EQ(SaveStore::Load<glm::vec3>("lastposition"), glm::vec3(0.0f));
    EXPECT_EQ(SaveStore::Load<glm::quat>("lastrotation"), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Save store: key \"Money\" is absent, read as int; using default",
                                "Save store: key \"distance\" is absent, read as float; using default",
                                "Save store: key \"mute\" is absent, read as bool; using default",
                                "Save store: key \"playername\" is absent, read as string; using default",
                                "Save store: key \"lastposition\" is absent, read as vec3; using default",
                                "Save store: key \"lastrotation\" is absent, read as quat; using default",
                            }));

    // Drops the six errors above, so the check below sees lines from the calls with a default
    // alone. It looks at Lines, not Errors, so a message of a lower level would fail it too.
    log.Clear();
    EXPECT_EQ(SaveStore::Load<int>("Money", 10000), 10000);
    EXPECT_EQ(SaveStore::Load<float>("lastfuel", 100.0f), 100.0f);
    EXPECT_EQ(SaveStore::Load<bool>("reverse", true), true);
    EXPECT_EQ(SaveStore::Load<std::string>("lastmap", std::string("Bandung")), "Bandung");
    EXPECT_EQ(SaveStore::Load<glm::vec3>("p", glm::vec3(1, 2, 3)), glm::vec3(1, 2, 3));
    EXPECT_TRUE(log.Lines().empty());
    // Reading never writes a default.
    EXPECT_FALSE(SaveStore::KeyExists("Money"));
    EXPECT_FALSE(SaveStore::KeyExists("lastfuel"));
}

// The value Load gives when no default is passed. T{} yields 0, 0.0f, false or an empty string,
// but a rotation needs its own branch because its default is the identity.
template <typename T>
T TypeDefault() {
    if constexpr (std::is_same_v<T, glm::quat>)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    else
        return T{};
}

struct Mismatch {
    const char* name;
    Value stored;
    Value read;  // the type to read as, and the default passed
    const char* error;
};

// The fallbacks differ from what a conversion would give, so a silent conversion cannot pass:
// "10000" read as int must give 5, not 10000, and 2.5f read as int must give 9, not 2.
const Mismatch kMismatches[] = {
    {"string as int", std::string("10000"), 5,
     "Save store: key \"k\" holds a string, read as int; using default"},
    {"int as string", 10000, std::string("none"),
     "Save store: key \"k\" holds an int, read as string; using default"},
    {"int as float", 3, 1.5f, "Save store: key \"k\" holds an int, read as float; using default"},
    {"float as int", 2.5f, 9, "Save store: key \"k\" holds a float, read as int; using default"},
    {"bool as int", true, 4, "Save store: key \"k\" holds a bool, read as int; using default"},
    {"int as bool", 1, false, "Save store: key \"k\" holds an int, read as bool; using default"},
    {"vector as rotation", glm::vec3(1, 2, 3), glm::quat(0.0f, 1.0f, 0.0f, 0.0f),
     "Save store: key \"k\" holds a vec3, read as quat; using default"},
    {"rotation as vector", glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(4, 5, 6),
     "Save store: key \"k\" holds a quat, read as vec3; using default"},
};

TEST_F(SaveStoreTest, ReadingAnotherTypeGivesTheDefaultAndOneErrorLine) {
    for (const Mismatch& m : kMismatches) {
        // Every case reuses the key "k", so each save also replaces the value and type left by the
        // case before.
        std::visit([](const auto& v) { SaveStore::Save("k", v); }, m.stored);
        std::visit(
            [&](const auto& fallback) {
                using T = std::decay_t<decltype(fallback)>;
                // Created after the save and anew for each case, so it holds the messages of the
                // two loads below and nothing else.
                LogCapture log;
                EXPECT_EQ(SaveStore::Load<T>("k", fallback), fallback) << m.name;
                EXPECT_EQ(SaveStore::Load<T>("k"), TypeDefault<T>()) << m.name;
                // Two loads, two identical lines: a wrong type is reported even when the caller
                // passes a default, unlike an absent key.
                EXPECT_EQ(log.Errors(), (std::vector<std::string>{m.error, m.error})) << m.name;
            },
            m.read);
        // The stored value is untouched.
        std::visit([&](const auto& v) { EXPECT_EQ(SaveStore::Load<std::decay_t<decltype(v)>>("k"), v); },
                   m.stored);
    }
}

TEST_F(SaveStoreTest, SavingReplacesTheValueAndItsType) {
    SaveStore::Save("lasthoonka", 3);
    SaveStore::Save("lasthoonka", "three");
    EXPECT_EQ(SaveStore::Load<std::string>("lasthoonka"), "three");
    // Goes back from string to int. Zero is also the int default, so the later save of 8 shows
    // that a real value is read.
    SaveStore::Save("lasthoonka", 0);
    EXPECT_EQ(SaveStore::Load<int>("lasthoonka"), 0);
    SaveStore::Save("lasthoonka", 8);
    EXPECT_EQ(SaveStore::Load<int>("lasthoonka"), 8);
}

// A literal decays to a pointer, which C++ converts to bool in preference to std::string. If it
// were stored that way, the string loads below would report a type mismatch and return "".
TEST_F(SaveStoreTest, StringLiteralsAreSavedAsStrings) {
    SaveStore::Save("lastmap", "Jakarta");
    std::string city = "Surabaya";
    SaveStore::Save("startsession", city);
    EXPECT_EQ(SaveStore::Load<std::string>("lastmap"), "Jakarta");
    EXPECT_EQ(SaveStore::Load<std::string>("startsession"), "Surabaya");
}

TEST_F(SaveStoreTest, DeletingRemovesOnlyThatKeyAndAbsentKeysAreFine) {
    SaveStore::Save("lastposition", glm::vec3(1, 2, 3));
    SaveStore::Save("lastfuel", 40.0f);
    LogCapture log;
    EXPECT_TRUE(SaveStore::DeleteKey("lastposition"));
    // True means that the key is not there afterwards, not that something was removed, so
    // repeating a delete succeeds.
    EXPECT_TRUE(SaveStore::DeleteKey("lastposition"));
    EXPECT_TRUE(SaveStore::DeleteKey("never-saved"));
    EXPECT_FALSE(SaveStore::KeyExists("lastposition"));
    EXPECT_EQ(SaveStore::Load<float>("lastfuel"), 40.0f);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SaveStoreTest, SaveStoreAndPreferencesAreSeparate) {
    SaveStore::Save("Money", 500);
    PlayerPrefs::SetString("Money", "preference");
    // Both stores hold "Money" at this point, so clearing the preferences must leave the saved 500
    // alone. The second half checks the other direction: setting a preference does not bring back
    // a deleted save key.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(SaveStore::Load<int>("Money"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    SaveStore::DeleteKey("Money");
    PlayerPrefs::SetInt("Money", 1);
    EXPECT_FALSE(SaveStore::KeyExists("Money"));
}

TEST_F(SaveStoreTest, WithNoDatabaseOpenCallsLogAndGiveDefaults) {
    // Undoes the fixture's open. Without a database even a load with a caller's default logs an
    // error, so the five calls below give five lines.
    StoreDatabase::Close();
    LogCapture log;
    EXPECT_FALSE(SaveStore::KeyExists("Money"));
    EXPECT_EQ(SaveStore::Load<int>("Money", 10000), 10000);
    EXPECT_EQ(SaveStore::Load<glm::quat>("lastrotation"), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(SaveStore::Save("Money", 3));
    EXPECT_FALSE(SaveStore::DeleteKey("Money"));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Save store: no database is open; key \"Money\" treated as absent",
                                "Save store: no database is open; key \"Money\" read as its default",
                                "Save store: no database is open; key \"lastrotation\" read as its default",
                                "Save store: no database is open; key \"Money\" not saved",
                                "Save store: no database is open; key \"Money\" not deleted",
                            }));
}

}  // namespace
}  // namespace trayek
