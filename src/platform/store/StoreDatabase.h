#pragma once
// The one SQLite database file behind the save store and the preferences store (a table each).
// It checks on open that the file is ours, keeps a damaged or foreign file aside and starts a
// fresh one, and caches the prepared statements the stores run. Main thread only.
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace trayek {

class StoreDatabase {
public:
    StoreDatabase() = delete;

    // Opens (creating if needed, with its folder) the database at `path`, closing any open one.
    // A file that is not one of ours is moved aside and replaced by a fresh store. When the file
    // cannot be opened at all, an error is logged, the session runs on an in-memory store and
    // false is returned.
    static bool OpenFile(const std::filesystem::path& path);
    // A fresh store that lives only as long as it stays open (tests, or a session with no disk).
    static void OpenMemory();
    // Opens DefaultPath() unless a database is already open; the app calls it at start-up.
    static bool EnsureOpen();
    static void Close();
    static bool IsOpen();

    // The file of the open database; empty for an in-memory one or when none is open.
    static const std::filesystem::path& Path();
    // $TRAYEK_PROFILE_DIR/profile.db if that is set, else $XDG_DATA_HOME/trayek/profile.db,
    // else ~/.local/share/trayek/profile.db.
    static std::filesystem::path DefaultPath();

    // For the stores: the cached prepared statement for `sql`, which must be a string that lives
    // as long as the program (the cache is keyed by its address). Null, with an error logged,
    // when no database is open or the statement cannot be prepared.
    static sqlite3_stmt* Statement(const char* sql);
    // The last SQLite error message of the open connection, for error lines.
    static std::string ErrorText();
    // The open database as error lines name it: the quoted file path or "the in-memory store".
    static std::string Describe();
};

// Groups the store writes made while it lives into one transaction: they reach the file together
// or, after a kill or a crash, not at all. One made while another lives joins the outer one.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();  // commits
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

private:
    bool outer_ = false;
    bool joined_ = false;
};

}  // namespace trayek
