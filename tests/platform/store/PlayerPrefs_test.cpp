/*
 * Exercises a typed key-value store that lives in whichever database is currently open. Each test
 * starts on a new in-memory database, and single tests swap it for a file or close it to see what
 * the store does then. A shared pair of helpers writes a set of values and checks it again, so the
 * same expectations hold before and after a reopen. Captured log lines are compared as well,
 * because reads that go wrong still return a default and only the log tells them from an absent
 * key.
 */
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreTestSupport.h"

namespace trayek {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    // Gives every test an empty store, so no key is left over from another test.
    void SetUp() override { StoreDatabase::OpenMemory(); }
    void TearDown() override { StoreDatabase::Close(); }
};

// Writes the values ExpectSome checks, so the two must change together. They include a negative
// int, an empty string and 0.75, which a float holds exactly and which can be compared with ==.
void SetSome() {
    PlayerPrefs::SetString("StartCity", "Surabaya");
    PlayerPrefs::SetInt("Localization", 2);
    PlayerPrefs::SetInt("AdUser", -7);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("Rate", "");
}

void ExpectSome() {
    EXPECT_EQ(PlayerPrefs::GetString("StartCity"), "Surabaya");
    EXPECT_EQ(PlayerPrefs::GetInt("Localization"), 2);
    // The defaults passed here and for Rate differ from what is stored, so a read that fell back
    // to them would be noticed. For Rate this shows that a stored empty string counts as present.
    EXPECT_EQ(PlayerPrefs::GetInt("AdUser", 1), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_TRUE(PlayerPrefs::HasKey("Rate"));
    EXPECT_EQ(PlayerPrefs::GetString("Rate", "Later"), "");
}

TEST_F(PlayerPrefsTest, ValuesRoundTripAndSurviveReopeningTheFile) {
    store_test::TempDir dir;
    // Takes the place of the in-memory database opened by SetUp.
    ASSERT_TRUE(StoreDatabase::OpenFile(dir / "profile.db"));
    LogCapture log;
    SetSome();
    ExpectSome();
    // Closing first means the second ExpectSome can only find what reached the file.
    StoreDatabase::Close();
    ASSERT_TRUE(StoreDatabase::OpenFile(dir / "profile.db"));
    ExpectSome();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PlayerPrefsTest, AbsentKeysReadAsZeroOrEmptyOrTheGivenDefaultWithoutErrors) {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("DendaTilang"));
    EXPECT_EQ(PlayerPrefs::GetInt("DendaTilang"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("DendaTilang", 1000), 1000);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("StartCity"), "");
    EXPECT_EQ(PlayerPrefs::GetString("StartCity", "Jakarta"), "Jakarta");
    // Asked again after the reads: passing a default does not store it under the key.
    EXPECT_FALSE(PlayerPrefs::HasKey("DendaTilang"));
    // Checks all lines and not just errors, as an absent key is a normal case that is not logged.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerPrefsTest, ValuesAreNotConvertedBetweenTypes) {
    PlayerPrefs::SetString("Rate", "Later");
    PlayerPrefs::SetInt("AdUser", 2);
    PlayerPrefs::SetFloat("volume", 1.0f);
    // Starts after the values are written, so the list below holds the four mismatched reads and
    // nothing else.
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Rate", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("AdUser"), "");
    // Not even an int read as a float is widened: the stored 2 is passed over and the default 9
    // comes back.
    EXPECT_EQ(PlayerPrefs::GetFloat("AdUser", 9.0f), 9.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume"), 0);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Preferences: key \"Rate\" holds a string, read as int; using default",
                                "Preferences: key \"AdUser\" holds an int, read as string; using default",
                                "Preferences: key \"AdUser\" holds an int, read as float; using default",
                                "Preferences: key \"volume\" holds a float, read as int; using default",
                            }));
    // Setting another type replaces the value.
    PlayerPrefs::SetInt("Rate", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Rate"), 1);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    SetSome();
    EXPECT_TRUE(PlayerPrefs::DeleteKey("StartCity"));
    // The key is already gone, and deleting it still succeeds: the result tells whether the
    // operation worked, not whether there was something to delete.
    EXPECT_TRUE(PlayerPrefs::DeleteKey("StartCity"));
    EXPECT_FALSE(PlayerPrefs::HasKey("StartCity"));
    EXPECT_EQ(PlayerPrefs::GetInt("Localization"), 2);
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    for (const char* key : {"Localization", "AdUser", "volume", "Rate"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, WithNoDatabaseOpenCallsLogAndGiveDefaults) {
    // Undoes SetUp. TearDown calls Close once more afterwards, so closing with nothing open has to
    // be accepted.
    StoreDatabase::Close();
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("StartCity"));
    EXPECT_EQ(PlayerPrefs::GetString("StartCity", "Jakarta"), "Jakarta");
    // Writes and deletes report the missing database through their result, while reads can only
    // give the default and log it.
    EXPECT_FALSE(PlayerPrefs::SetInt("Localization", 1));
    EXPECT_FALSE(PlayerPrefs::DeleteAll());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Preferences: no database is open; key \"StartCity\" treated as absent",
                                "Preferences: no database is open; key \"StartCity\" read as its default",
                                "Preferences: no database is open; key \"Localization\" not saved",
                                "Preferences: no database is open; nothing deleted",
                            }));
}

}  // namespace
}  // namespace trayek
