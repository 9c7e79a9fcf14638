#include "platform/store/StoreDatabase.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace trayek {
namespace {

namespace fs = std::filesystem;

// Marks a database file as ours ("Tryk"); the version is our table layout's.
constexpr int64_t kApplicationId = 0x5472796B;
constexpr int64_t kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE save_store (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE preferences (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1416788331;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1416788331);
static_assert(kFormatVersion == 1);

// Statements whose preparation proves both tables have our columns.
constexpr const char* kTableCheckSql[] = {
    "SELECT key, type, value FROM save_store",
    "SELECT key, type, value FROM preferences",
};

struct DatabaseState {
    sqlite3* db = nullptr;
    fs::path path;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements;
    int transactionDepth = 0;  // StoreTransactions alive on this connection

    void Close() {
        transactionDepth = 0;
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        statements.clear();
        if (db) sqlite3_close(db);
        db = nullptr;
        path.clear();
    }
    // Closing at exit checkpoints the write-ahead log; nothing is logged this late.
    ~DatabaseState() { Close(); }
};

DatabaseState& State() {
    static DatabaseState state;
    return state;
}

enum class Outcome { Ready, Damaged, Unavailable };

struct OpenResult {
    Outcome outcome = Outcome::Ready;
    std::string reason;
};

OpenResult Failure(int rc, sqlite3* db) {
    if ((rc & 0xff) == SQLITE_NOTADB) return {Outcome::Damaged, "not an SQLite database"};
    if ((rc & 0xff) == SQLITE_CORRUPT) return {Outcome::Damaged, "a damaged SQLite database"};
    if ((rc & 0xff) == SQLITE_READONLY)
        return {Outcome::Unavailable, fmt::format("the file or its folder is read-only ({})",
                                                  db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    return {Outcome::Unavailable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Runs a one-row query and reads its first column as an integer.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Decides whether an opened file is a store of ours, creating the tables only in an empty one:
// a file that is not ours is only read.
OpenResult CheckAndPrepare(sqlite3* db) {
    int64_t applicationId = 0;
    int64_t version = 0;
    int64_t objects = 0;
    int rc = QueryInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return Failure(rc, db);

    if (applicationId == 0 && version == 0 && objects == 0) {
        rc = sqlite3_exec(db, kSchemaSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult failure = Failure(rc, db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
        return {};
    }
    if (applicationId != kApplicationId) return {Outcome::Damaged, "an SQLite database of another program"};
    if (version != kFormatVersion)
        return {Outcome::Damaged,
                fmt::format("a store of format version {}, not {}", version, kFormatVersion)};
    for (const char* sql : kTableCheckSql) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        // A plain error means the tables are not ours; anything else (busy, I/O) says nothing about the file.
        if (rc == SQLITE_ERROR) return {Outcome::Damaged, "a store with missing or malformed tables"};
        if (rc != SQLITE_OK) return Failure(rc, db);
    }
    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return Failure(rc, db);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');
        return {Outcome::Damaged, fmt::format("a damaged store ({})", check)};
    }
    return {};
}

// Every write is its own committed transaction; the write-ahead log with synchronous=NORMAL
// keeps each one through a crash of the process and the file consistent through a power cut.
void Configure(sqlite3* db, const fs::path& path) {
    std::string mode;
    QueryText(db, "PRAGMA journal_mode = WAL", mode);
    if (!path.empty() && mode != "wal")
        Log::Error("Store: could not switch \"{}\" to write-ahead logging (journal mode is \"{}\")",
                   path.string(), mode);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (!path.empty() && sqlite3_db_readonly(db, "main") == 1)
        Log::Error("Store: \"{}\" is read-only; changes will not be kept", path.string());
}

OpenResult OpenAndCheck(const fs::path& path, sqlite3*& db) {
    db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        OpenResult failure = Failure(rc, db);
        sqlite3_close(db);
        db = nullptr;
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its log into it (nor delete the log).
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    OpenResult result = CheckAndPrepare(db);
    if (result.outcome != Outcome::Ready) {
        sqlite3_close(db);
        db = nullptr;
        return result;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

// Renames the file and its -wal/-shm companions to "<file>.damaged-<time>" (numbered if that is
// taken). The companions go first: a log left behind would be replayed into the fresh store.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
    std::string stem = path.string() + ".damaged-" + Timestamp();
    fs::path target;
    for (int n = 1;; ++n) {
        target = n == 1 ? fs::path(stem) : fs::path(fmt::format("{}-{}", stem, n));
        std::error_code ec;
        if (!fs::exists(target, ec) && !fs::exists(WithSuffix(target, "-wal"), ec) &&
            !fs::exists(WithSuffix(target, "-shm"), ec))
            break;
    }
    for (std::string_view companion : {"-wal", "-shm"}) {
        fs::path from = WithSuffix(path, companion);
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (ec) {
            error = fmt::format("\"{}\": {}", from.string(), ec.message());
            return std::nullopt;
        }
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return target;
}

// Makes a new store whole before it takes the store's name: built under "<file>.new", then renamed
// over. A start killed while creating the store leaves no half-made file under the real name, so
// an empty store file always means something outside the game emptied it. False (and nothing
// renamed) when the new file cannot be built; the caller then opens the name directly.
bool CreateWhole(const fs::path& path) {
    const fs::path fresh = WithSuffix(path, ".new");
    std::error_code ec;
    fs::remove(fresh, ec);  // a leftover of a start killed while creating it
    sqlite3* db = nullptr;
    bool made =
        sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (made) made = CheckAndPrepare(db).outcome == Outcome::Ready;
    if (sqlite3_close(db) != SQLITE_OK) made = false;
    if (made) fs::rename(fresh, path, ec);
    if (!made || ec) {
        fs::remove(fresh, ec);
        return false;
    }
    return true;
}

bool OpenMemoryDatabase() {
    DatabaseState& s = State();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        rc = CheckAndPrepare(db).outcome == Outcome::Ready ? SQLITE_OK : SQLITE_ERROR;
    }
    if (rc != SQLITE_OK) {
        Log::Error("Store: could not create an in-memory store: {}",
                   db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    s.db = db;
    return true;
}

}  // namespace

bool StoreDatabase::OpenFile(const fs::path& path) {
    Close();
    DatabaseState& s = State();
    if (path.empty()) {
        Log::Error("Store: no file name given; this session's progress stays in memory only");
        OpenMemoryDatabase();
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            Log::Error(
                "Store: cannot create the folder \"{}\": {}; this session's progress stays in memory only",
                path.parent_path().string(), ec.message());
            OpenMemoryDatabase();
            return false;
        }
    }

    {
        // An empty file holds no progress to keep aside, but losing what was there is worth a line.
        std::error_code ec;
        if (!fs::exists(path, ec) && !ec) CreateWhole(path);
        if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
            Log::Error("Store: \"{}\" is empty (0 bytes); started a fresh store", path.string());
    }
    sqlite3* db = nullptr;
    OpenResult result = OpenAndCheck(path, db);
    if (result.outcome == Outcome::Damaged) {
        std::string error;
        std::optional<fs::path> aside = MoveAside(path, error);
        if (!aside) {
            Log::Error(
                "Store: \"{}\" is {} and could not be moved aside ({}); this session's progress stays in "
                "memory only",
                path.string(), result.reason, error);
            OpenMemoryDatabase();
            return false;
        }
        Log::Error("Store: \"{}\" is {}; kept it as \"{}\" and started a fresh store", path.string(),
                   result.reason, aside->string());
        result = OpenAndCheck(path, db);
    }
    if (result.outcome != Outcome::Ready) {
        Log::Error("Store: cannot open \"{}\": {}; this session's progress stays in memory only",
                   path.string(), result.reason);
        OpenMemoryDatabase();
        return false;
    }
    s.db = db;
    s.path = path;
    Configure(db, path);
    return true;
}

void StoreDatabase::OpenMemory() {
    Close();
    OpenMemoryDatabase();
}

bool StoreDatabase::EnsureOpen() {
    if (IsOpen()) return true;
    OpenFile(DefaultPath());
    return IsOpen();
}

void StoreDatabase::Close() { State().Close(); }

bool StoreDatabase::IsOpen() { return State().db != nullptr; }

const fs::path& StoreDatabase::Path() { return State().path; }

fs::path StoreDatabase::DefaultPath() {
    const char* profileDir = std::getenv("TRAYEK_PROFILE_DIR");
    if (profileDir && *profileDir) return fs::path(profileDir) / "profile.db";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for the XDG variables and are ignored.
    if (dataHome && *dataHome && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "trayek" / "profile.db";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return fs::path("profile.db");
    return fs::path(home) / ".local" / "share" / "trayek" / "profile.db";
}

sqlite3_stmt* StoreDatabase::Statement(const char* sql) {
    DatabaseState& s = State();
    if (!s.db) return nullptr;
    for (auto& [text, stmt] : s.statements)
        if (text == sql) return stmt;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Store: could not prepare a query on {}: {}", Describe(), sqlite3_errmsg(s.db));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    s.statements.emplace_back(sql, stmt);
    return stmt;
}

StoreTransaction::StoreTransaction() {
    DatabaseState& s = State();
    if (!s.db) return;
    if (s.transactionDepth > 0) {
        ++s.transactionDepth;
        joined_ = true;
        return;
    }
    if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("Store: cannot begin a transaction on {}: {}; the writes go one by one",
                   StoreDatabase::Describe(), sqlite3_errmsg(s.db));
        return;
    }
    s.transactionDepth = 1;
    outer_ = true;
}

StoreTransaction::~StoreTransaction() {
    DatabaseState& s = State();
    if (joined_ && s.transactionDepth > 1) --s.transactionDepth;
    if (!outer_ || !s.db || s.transactionDepth == 0) return;  // closed meanwhile: SQLite rolled back
    s.transactionDepth = 0;
    if (sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("Store: cannot commit the writes to {}: {}; they are lost", StoreDatabase::Describe(),
                   sqlite3_errmsg(s.db));
        sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::string StoreDatabase::ErrorText() {
    sqlite3* db = State().db;
    return db ? sqlite3_errmsg(db) : "no database is open";
}

std::string StoreDatabase::Describe() {
    const DatabaseState& s = State();
    if (!s.db) return "no store";
    if (s.path.empty()) return "the in-memory store";
    return fmt::format("\"{}\"", s.path.string());
}

}  // namespace trayek
