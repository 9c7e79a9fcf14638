/*
 * Checks the life of the database file behind the save store and the preferences: where it is
 * placed, how it is created, and what happens when it is damaged, empty, read-only, cut off by a
 * full disk or left by a killed process. The tests go through the same static store that the game
 * code uses, so one database is open at a time and a test closes it before altering or reopening
 * the file. Separate SQLite connections look at the file from outside. Checks that need lower
 * privileges, resource limits or a kill run in a forked child, and the parent then reopens the
 * file to see what was kept.
 */
#include "platform/store/StoreDatabase.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace trayek {
namespace {

namespace fs = std::filesystem;
using store_test::ReadBytes;
using store_test::RunInChild;
using store_test::TempDir;
using store_test::WriteBytes;

// Runs SQL on a file with a connection of its own, as another program would.
void RawExec(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocates the message, so it must be released with sqlite3_free, which accepts
    // the null left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the first row as text, so an integer 10000 comes back as "10000". A
// failed open, a failed prepare or an empty result gives an empty string, which then fails the
// caller's comparison.
std::string RawQuery(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands back a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return out;
}

// Makes a genuine store at the path, fills it and closes it, so callers can change the file
// afterwards without the store holding it open. With an empty fill the file still gets its tables.
void MakeStore(const fs::path& path, const std::function<void()>& fill) {
    ASSERT_TRUE(StoreDatabase::OpenFile(path));
    fill();
    StoreDatabase::Close();
}

// "profile.db.damaged-" followed by the date and time as YYYYMMDD-HHMMSS.
bool IsAsideName(const std::string& name) {
    const std::string prefix = "profile.db.damaged-";
    // Each d stands for one digit and any other character must match itself. The name must
    // therefore be 19 + 15 = 34 characters long, and the length check comes first so that the
    // indexing below stays in range.
    const std::string shape = "dddddddd-dddddd";
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    return true;
}

// Starts with nothing open, unlike a session that has already chosen a file, so each test decides
// what to open. TearDown closes the store before the members are destroyed, and so before the
// folder is removed. The file path is built from the folder, so the folder must be declared first.
class StoreDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { StoreDatabase::Close(); }
    void TearDown() override { StoreDatabase::Close(); }

    TempDir dir;
    fs::path file = dir / "profile.db";
};

// An absent optional clears the variable, while an empty string sets it to nothing; the table
// needs both, because an empty profile folder must act like an unset one.
struct PathCase {
    const char* name;
    std::optional<std::string> profileDir;
    std::optional<std::string> dataHome;
    std::string home;
    std::string expected;
};

TEST_F(StoreDatabaseTest, DefaultPathFollowsTheProfileFolderThenXdgThenHome) {
    const PathCase cases[] = {
        {"profile folder wins", "/srv/bus", "/x/data", "/home/ana", "/srv/bus/profile.db"},
        {"XDG data home", std::nullopt, "/x/data", "/home/ana", "/x/data/trayek/profile.db"},
        {"home", std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/trayek/profile.db"},
        {"empty profile folder is unset", "", std::nullopt, "/home/ana",
         "/home/ana/.local/share/trayek/profile.db"},
        {"relative XDG data home is ignored", std::nullopt, "rel/data", "/home/ana",
         "/home/ana/.local/share/trayek/profile.db"},
    };
    for (const PathCase& c : cases) {
        // The guards put the old values back at the end of each round, so neither the machine's
        // own settings nor an earlier case affects the result.
        store_test::EnvOverride profile("TRAYEK_PROFILE_DIR", c.profileDir);
        store_test::EnvOverride xdg("XDG_DATA_HOME", c.dataHome);
        store_test::EnvOverride home("HOME", c.home);
        EXPECT_EQ(StoreDatabase::DefaultPath(), fs::path(c.expected)) << c.name;
    }
}

TEST_F(StoreDatabaseTest, EnsureOpenOpensTheDefaultFileOnlyWhenNothingIsOpen) {
    store_test::EnvOverride profile("TRAYEK_PROFILE_DIR", (dir / "nested" / "profile").string());
    ASSERT_TRUE(StoreDatabase::EnsureOpen());
    EXPECT_EQ(StoreDatabase::Path(), dir / "nested" / "profile" / "profile.db");
    EXPECT_TRUE(fs::exists(StoreDatabase::Path()));

    // A memory store counts as open although its path is empty, so EnsureOpen must leave it in
    // place and not switch to the default file.
    StoreDatabase::OpenMemory();
    EXPECT_TRUE(StoreDatabase::EnsureOpen());
    EXPECT_TRUE(StoreDatabase::Path().empty());
}

TEST_F(StoreDatabaseTest, ANewFileIsCreatedWithItsFolderInWriteAheadMode) {
    fs::path nested = dir / "a" / "b" / "profile.db";
    LogCapture log;
    MakeStore(nested, [] { SaveStore::Save("Money", 10000); });
    EXPECT_TRUE(log.Errors().empty());
    // Write-ahead mode is recorded in the database file itself, so a separate connection can see
    // it after the store has closed.
    EXPECT_EQ(RawQuery(nested, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(RawQuery(nested, "SELECT value FROM save_store WHERE key = 'Money'"), "10000");
}

// The store is built under a side name and renamed whole, so a start killed while making it never
// leaves an empty file under the store's own name (which the next start would report as lost
// progress); what such a start leaves under the side name is cleared.
TEST_F(StoreDatabaseTest, ANewStoreTakesItsNameOnlyWhenWhole) {
    const fs::path side = fs::path(file.string() + ".new");
    // The temporary stream is flushed and closed at the end of this statement, so the leftover is
    // on disk before the store opens.
    std::ofstream(side) << "half";
    LogCapture log;
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    EXPECT_TRUE(SaveStore::Save("Money", 7));
    StoreDatabase::Close();
    EXPECT_TRUE(log.Errors().empty()) << fmt::format("{}", fmt::join(log.Errors(), " | "));
    EXPECT_FALSE(fs::exists(side));
    EXPECT_EQ(RawQuery(file, "SELECT value FROM save_store WHERE key = 'Money'"), "7");
    EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), "wal");
}

// The make function gets a path in an empty folder and must leave an unusable file there; the
// reason is a part of the expected error line, not the whole of it.
struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

// The first two files were never stores. The others begin as genuine stores and are then changed
// in one respect, so each reaches a different check and gives a different reason.
const DamagedCase kDamaged[] = {
    {"not an SQLite file",
     [](const fs::path& p) {
         std::string text;
         // Makes 200 lines of 12 bytes, 2400 in all. That is longer than SQLite's 100-byte header,
         // so the file is refused for its content and not for being short.
         for (int i = 0; i < 200; ++i) text += "money=10000\n";
         WriteBytes(p, text);
     },
     "not an SQLite database"},
    {"another program's database",
     [](const fs::path& p) {
         RawExec(p, "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ana');");
     },
     "an SQLite database of another program"},
    {"another format version",
     [](const fs::path& p) {
         MakeStore(p, [] { SaveStore::Save("Money", 5); });
         RawExec(p, "PRAGMA user_version = 99");
     },
     "a store of format version 99, not 1"},
    {"missing table",
     [](const fs::path& p) {
         MakeStore(p, [] {});
         RawExec(p, "DROP TABLE preferences");
     },
     "a store with missing or malformed tables"},
    {"damaged page",
     [](const fs::path& p) {
         MakeStore(p, [] {
             // About 60,000 bytes of values, enough to spread the data over many pages.
             for (int i = 0; i < 300; ++i) SaveStore::Save(fmt::format("key-{}", i), std::string(200, 'x'));
         });
         std::string bytes = ReadBytes(p);
         // Guards the loop below, which writes up to offset 12287, and makes sure that the file
         // continues past the overwritten part.
         ASSERT_GT(bytes.size(), 4u * 4096u);
         // Overwrites the third block of 4096 bytes and leaves the SQLite header at the start
         // intact, so the damage lies in the content. The pattern varies from byte to byte: offset
         // 8192 gets 0xA5 and offset 8193 gets 0xBA.
         for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         WriteBytes(p, bytes);
     },
     "damaged"},
};

TEST_F(StoreDatabaseTest, AnUnusableFileIsKeptAsideAndAFreshStoreStarts) {
    for (const DamagedCase& c : kDamaged) {
        TempDir caseDir;
        fs::path path = caseDir / "profile.db";
        c.make(path);
        // Taken before the store opens the file, so the comparison below proves that the copy set
        // aside is the untouched original.
        std::string original = ReadBytes(path);

        LogCapture log;
        EXPECT_TRUE(StoreDatabase::OpenFile(path)) << c.name;
        std::vector<std::string> aside = caseDir.Entries("profile.db.damaged-");
        std::erase_if(aside, [](const std::string& name) {
            return name.ends_with("-wal") ||
                   name.ends_with("-shm");  // the companions have a test of their own
        });
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_TRUE(IsAsideName(aside[0])) << c.name << ": " << aside[0];
        EXPECT_EQ(ReadBytes(caseDir / aside[0]), original) << c.name;
        ASSERT_EQ(log.Errors().size(), 1u) << c.name;
        EXPECT_TRUE(log.ContainsSubstring(fmt::format("Store: \"{}\" is ", path.string())))
            << log.Errors()[0];
        EXPECT_TRUE(log.ContainsSubstring(c.reason)) << log.Errors()[0];
        EXPECT_TRUE(log.ContainsSubstring(fmt::format("kept it as \"{}\"", (caseDir / aside[0]).string())))
            << log.Errors()[0];

        // The case with another format version had saved "Money", so its absence shows that
        // nothing was carried over from the old file.
        EXPECT_FALSE(SaveStore::KeyExists("Money")) << c.name;
        EXPECT_TRUE(SaveStore::Save("Money", 42)) << c.name;
        // Opening the replacement a second time shows that it is itself a valid store: the value
        // is kept and no further error is logged.
        StoreDatabase::Close();
        log.Clear();
        ASSERT_TRUE(StoreDatabase::OpenFile(path)) << c.name;
        EXPECT_EQ(SaveStore::Load<int>("Money"), 42) << c.name;
        EXPECT_TRUE(log.Errors().empty()) << c.name;
        StoreDatabase::Close();
    }
}

// The writes of a transaction reach the file together: another reader sees none of them until the
// outermost transaction ends.
TEST_F(StoreDatabaseTest, ATransactionsWritesArriveTogether) {
    TempDir caseDir;
    fs::path path = caseDir / "profile.db";
    ASSERT_TRUE(StoreDatabase::OpenFile(path));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Counts the two keys through the second connection. The statement is finalized each time
    // because an unfinished read would hold on to its old snapshot and miss later commits. A
    // failed step gives -1, which cannot be mistaken for a count of 0.
    auto seen = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM save_store WHERE key IN ('a', 'b')", -1, &st,
                           nullptr);
        int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    {
        // The scopes matter here: a transaction ends when its object is destroyed, so the check
        // after the inner block runs with the outer one still open.
        StoreTransaction outer;
        EXPECT_TRUE(SaveStore::Save("a", 1));
        {
            StoreTransaction inner;
            EXPECT_TRUE(SaveStore::Save("b", 2));
        }
        EXPECT_EQ(seen(), 0) << "an inner transaction joins the outer one";
        EXPECT_EQ(SaveStore::Load<int>("b"), 2) << "the writer sees its own writes";
    }
    EXPECT_EQ(seen(), 2);
    sqlite3_close(reader);
    StoreDatabase::Close();
}

// A file of 0 bytes has no content worth keeping, so the expected line speaks of a fresh store and
// names no copy set aside.
TEST_F(StoreDatabaseTest, AnEmptyFileIsReplacedWithALine) {
    TempDir caseDir;
    fs::path path = caseDir / "profile.db";
    std::ofstream(path, std::ios::binary).close();
    LogCapture log;
    EXPECT_TRUE(StoreDatabase::OpenFile(path));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{fmt::format(
                                "Store: \"{}\" is empty (0 bytes); started a fresh store", path.string())});
    EXPECT_TRUE(SaveStore::Save("Money", 1));
    StoreDatabase::Close();
}

TEST_F(StoreDatabaseTest, TheLogOfADamagedFileGoesAsideWithIt) {
    WriteBytes(file, std::string(8192, 'z'));
    WriteBytes(dir / "profile.db-wal", "old log");
    WriteBytes(dir / "profile.db-shm", "old index");
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    std::vector<std::string> aside = dir.Entries("profile.db.damaged-");
    // The file, its log and its index share one new base name. Entries returns sorted names and
    // the base name is a prefix of the other two, so aside[0] is the database file.
    ASSERT_EQ(aside.size(), 3u);
    // The index is rebuilt from the log; the log itself must be kept as it was.
    EXPECT_TRUE(fs::exists(dir / (aside[0] + "-shm")));
    EXPECT_EQ(ReadBytes(dir / (aside[0] + "-wal")), "old log");
    // The fresh store must be usable under the old name. A log left behind there would lie beside
    // it as if it were its own.
    EXPECT_TRUE(SaveStore::Save("Money", 1));
}

TEST_F(StoreDatabaseTest, RepeatedDamageKeepsEveryDamagedFile) {
    // Both rounds can fall within the same second, while the time in the name has whole seconds,
    // so finding two files also shows that the second did not overwrite the first.
    for (const char* garbage : {"first garbage file", "second garbage file"}) {
        WriteBytes(file, std::string(4096, '#') + garbage);
        ASSERT_TRUE(StoreDatabase::OpenFile(file));
        StoreDatabase::Close();
    }
    std::vector<std::string> aside = dir.Entries("profile.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadBytes(dir / aside[0]), ReadBytes(dir / aside[1]));
}

TEST_F(StoreDatabaseTest, AnUnopenablePathLogsAndTheSessionRunsInMemory) {
    WriteBytes(dir / "plain-file", "x");
    fs::create_directory(dir / "folder");
    // The first path has a regular file where a folder is needed, so the failure comes when
    // creating the folder. The second names an existing folder, so it comes when opening the
    // database.
    const struct {
        const char* name;
        fs::path path;
        const char* error;
    } cases[] = {
        {"folder under a file", dir / "plain-file" / "profile.db", "Store: cannot create the folder"},
        {"path is a folder", dir / "folder", "Store: cannot open"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // False means that the file is not in use, not that there is no store: the checks below
        // find an open store with an empty path that accepts saves.
        EXPECT_FALSE(StoreDatabase::OpenFile(c.path)) << c.name;
        ASSERT_EQ(log.Errors().size(), 1u) << c.name;
        EXPECT_TRUE(log.ContainsSubstring(c.error)) << log.Errors()[0];
        EXPECT_TRUE(log.ContainsSubstring("this session's progress stays in memory only")) << log.Errors()[0];
        EXPECT_TRUE(StoreDatabase::IsOpen());
        EXPECT_TRUE(StoreDatabase::Path().empty());
        EXPECT_TRUE(SaveStore::Save("Money", 7));
        EXPECT_EQ(SaveStore::Load<int>("Money"), 7);
    }
    // Nothing was moved aside: those paths are not damaged stores.
    EXPECT_TRUE(dir.Entries("").size() == 2u && fs::is_directory(dir / "folder"));
}

TEST_F(StoreDatabaseTest, AReadOnlyFileIsReadButWritesFailWithAnError) {
    MakeStore(file, [] { SaveStore::Save("Money", 5000); });
    chmod(file.c_str(), 0444);
    // The child may run as another user, who must be able to enter the folder and create SQLite's
    // companion files there. This way the file's own mode is what prevents the writes.
    chmod(dir.path().c_str(), 0777);
    // Runs in a child because giving up root cannot be undone and would affect the tests that
    // follow.
    std::string verdict = RunInChild([&]() -> std::string {
        if (!store_test::DropRoot()) return "could not give up root";
        Log::SetQuiet(true);
        LogCapture log;
        // Opening a read-only file succeeds, because its values can still be read. The refusal
        // comes with each write.
        if (!StoreDatabase::OpenFile(file)) return "open failed";
        if (SaveStore::Load<int>("Money") != 5000) return "stored value not read";
        if (SaveStore::Save("Money", 1)) return "save reported success";
        if (PlayerPrefs::SetInt("Localization", 1)) return "set reported success";
        std::vector<std::string> expected = {
            fmt::format("Store: \"{}\" is read-only; changes will not be kept", file.string()),
            fmt::format(
                "Save store: could not save key \"Money\" to \"{}\": attempt to write a readonly database",
                file.string()),
            fmt::format("Preferences: could not save key \"Localization\" to \"{}\": attempt to write a "
                        "readonly database",
                        file.string()),
        };
        // Compares the whole list, so one warning on opening and one error for each failed write
        // must appear in this order with nothing in between.
        if (log.Errors() != expected)
            return "unexpected errors: " + fmt::format("{}", fmt::join(log.Errors(), " | "));
        if (SaveStore::Load<int>("Money") != 5000) return "value changed";
        return "";
    });
    EXPECT_EQ(verdict, "");
    // Makes the file writable again so that the parent can open it normally and confirm the value
    // was not changed.
    chmod(file.c_str(), 0644);
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    EXPECT_EQ(SaveStore::Load<int>("Money"), 5000);
}

TEST_F(StoreDatabaseTest, AReadOnlyFolderLogsAndTheSessionGoesOnInMemory) {
    MakeStore(file, [] { SaveStore::Save("Money", 5000); });
    // The file itself keeps its mode, but nothing can be created beside it, and write-ahead mode
    // needs companion files there. So the open fails here, whereas a read-only file in a writable
    // folder opens.
    chmod(dir.path().c_str(), 0555);
    std::string verdict = RunInChild([&]() -> std::string {
        if (!store_test::DropRoot()) return "could not give up root";
        Log::SetQuiet(true);
        LogCapture log;
        if (StoreDatabase::OpenFile(file)) return "open reported success";
        std::string prefix =
            fmt::format("Store: cannot open \"{}\": the file or its folder is read-only", file.string());
        if (log.Errors().size() != 1 || log.Errors()[0].rfind(prefix, 0) != 0)
            return "unexpected errors: " + fmt::format("{}", fmt::join(log.Errors(), " | "));
        if (!SaveStore::Save("Money", 1) || SaveStore::Load<int>("Money") != 1)
            return "in-memory store not usable";
        return "";
    });
    EXPECT_EQ(verdict, "");
    // Once the folder is writable again, the same file opens with its old value. It was never
    // damaged, so it must not have been set aside.
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    EXPECT_EQ(SaveStore::Load<int>("Money"), 5000);
    EXPECT_TRUE(dir.Entries("profile.db.damaged-").empty());
}

TEST_F(StoreDatabaseTest, AWriteThatFindsTheDiskFullLogsAndTheStoreGoesOn) {
    std::string verdict = RunInChild([&]() -> std::string {
        Log::SetQuiet(true);
        // Passing the size limit raises this signal, which by default ends the process. Ignored,
        // it lets the write return an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        if (!StoreDatabase::OpenFile(file) || !SaveStore::Save("Money", 5000)) return "setup failed";
        // No file may grow any more, as on a full disk.
        rlimit limit{0, 0};
        // Set after the first save, which has to succeed. The limit applies to files and not to
        // pipes, so the verdict still reaches the parent, and it ends with the child.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        LogCapture log;
        if (SaveStore::Save("playername", std::string(256 * 1024, 'n'))) return "save reported success";
        std::string prefix =
            fmt::format("Save store: could not save key \"playername\" to \"{}\": ", file.string());
        if (log.Errors().size() != 1 || log.Errors()[0].rfind(prefix, 0) != 0)
            return "unexpected errors: " + fmt::format("{}", fmt::join(log.Errors(), " | "));
        // The failed write must leave no trace: the new key is absent and the earlier value can
        // still be read in the same session.
        if (SaveStore::KeyExists("playername")) return "failed save left a key";
        if (SaveStore::Load<int>("Money") != 5000) return "earlier value lost";
        return "";
    });
    EXPECT_EQ(verdict, "");
    // Without the limit, the parent opens what the child left on disk and must find the same state
    // as the child did.
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    EXPECT_EQ(SaveStore::Load<int>("Money"), 5000);
    EXPECT_FALSE(SaveStore::KeyExists("playername"));
}

// A child saves keys one by one and reports each through a pipe once Save has returned; it is
// killed partway. Every reported save must be in the file.
TEST_F(StoreDatabaseTest, EveryReturnedSaveSurvivesTheProcessBeingKilled) {
    // The kill comes after 1000 reports out of 5000 keys, which leaves 4000 saves in hand so that
    // the child is still at work when the signal arrives.
    constexpr int kKeys = 5000;
    constexpr size_t kKillAfter = 1000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The store is opened in the child, after the fork, because an SQLite connection must not be
    // carried across one.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        Log::SetQuiet(true);
        if (!StoreDatabase::OpenFile(file)) _exit(2);
        for (int i = 0; i < kKeys; ++i) {
            if (!SaveStore::Save(fmt::format("key-{}", i), i * 7)) _exit(3);
            // The report follows the return of Save, so an index in the pipe stands for a finished
            // save. A write this small to a pipe is atomic, so the parent does not see half an
            // index.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // The parent must close its own copy of the write end, or the read loop below would never
    // reach the end of the pipe.
    close(fds[1]);
    std::vector<int> reported;
    int index = 0;
    while (read(fds[0], &index, sizeof index) == sizeof index) {
        reported.push_back(index);
        // The equality holds once, so one signal is sent. The loop then drains the reports still
        // in the pipe, so more than 1000 saves may be checked.
        if (reported.size() == kKillAfter) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child finished before it was killed";
    ASSERT_GE(reported.size(), kKillAfter);

    LogCapture log;
    ASSERT_TRUE(StoreDatabase::OpenFile(file));
    // Key i holds i * 7, so key-0 holds 0. The default of -1 keeps a lost key-0 from passing as a
    // saved zero.
    std::vector<int> missing;
    for (int i : reported)
        if (SaveStore::Load<int>(fmt::format("key-{}", i), -1) != i * 7) missing.push_back(i);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << reported.size()
                                 << " reported saves lost, first " << missing.front();
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace trayek
