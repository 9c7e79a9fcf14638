/*
 * Turns typed reads and writes into SQL on one key/value table of the open store database. The
 * constructor builds the SQL texts once; a call then checks that a database is open, borrows the
 * cached statement for its text, binds the key if there is one and steps it once. A Codec for the
 * value's type supplies the type name kept beside the value and moves the value in and out of its
 * column, so a read can refuse a row written as another type. Failures come back as false or no
 * value, with the reason logged.
 */
#include "platform/store/StoreTable.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/store/StoreDatabase.h"

namespace trayek {
namespace {

// A cached statement borrowed for one call: reset and unbound again when the call ends, so text
// bound without copying never outlives the caller's strings.
class BorrowedStatement {
public:
    // The address of the text is the cache key, so pass one of the table's own SQL members: a
    // temporary string would compile but leave the cache keyed by a dead address.
    explicit BorrowedStatement(const std::string& sql) : stmt_(StoreDatabase::Statement(sql.c_str())) {}
    ~BorrowedStatement() {
        if (!stmt_) return;
        // Exists and Read stop at the first row, which leaves the statement active and its read
        // open until this reset. Resetting keeps the bindings, hence the separate clear.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // A copy would reset the shared statement while the other holder was still using it.
    BorrowedStatement(const BorrowedStatement&) = delete;
    BorrowedStatement& operator=(const BorrowedStatement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // A null pointer would bind SQL NULL, so empty text always gets a real address.
    void BindText(int index, std::string_view text) {
        // SQLite keeps only the pointer here, so the text must stay alive until the destructor
        // runs. The length is passed because a view need not end in a zero byte.
        sqlite3_bind_text(stmt_, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_STATIC);
    }
    int Step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_;
};

// How each value type is named in the table and held in its value column. Floats go in as
// REAL (SQLite stores NaN as NULL, read back as NaN); vectors and rotations as blobs of floats,
// rotations in x, y, z, w order.
template <typename T>
struct Codec;

template <>
struct Codec<int> {
    // The codec names are written into the rows, so renaming one makes values already saved under
    // the old name unreadable.
    static constexpr std::string_view name = "int";
    static void Bind(sqlite3_stmt* s, int i, int v) { sqlite3_bind_int(s, i, v); }
    static bool Decode(sqlite3_stmt* s, int c, int& out) {
        if (sqlite3_column_type(s, c) != SQLITE_INTEGER) return false;
        int64_t v = sqlite3_column_int64(s, c);
        // SQLite integers have 64 bits: a stored 3000000000 is refused here instead of wrapping to
        // -1294967296.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
};

template <>
struct Codec<float> {
    static constexpr std::string_view name = "float";
    // Widening a float to a double is exact, so the cast back in Decode returns the same number.
    static void Bind(sqlite3_stmt* s, int i, float v) { sqlite3_bind_double(s, i, v); }
    static bool Decode(sqlite3_stmt* s, int c, float& out) {
        int type = sqlite3_column_type(s, c);
        if (type == SQLITE_NULL) {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        // This relies on the column keeping REAL values as they are: with integer or numeric
        // affinity, 2.0 would be stored as the integer 2 and refused here.
        if (type != SQLITE_FLOAT) return false;
        out = static_cast<float>(sqlite3_column_double(s, c));
        return true;
    }
};

template <>
struct Codec<bool> {
    static constexpr std::string_view name = "bool";
    static void Bind(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int(s, i, v ? 1 : 0); }
    static bool Decode(sqlite3_stmt* s, int c, bool& out) {
        if (sqlite3_column_type(s, c) != SQLITE_INTEGER) return false;
        // Bind writes only 0 or 1, but any other nonzero integer also reads as true.
        out = sqlite3_column_int64(s, c) != 0;
        return true;
    }
};

template <>
struct Codec<std::string> {
    static constexpr std::string_view name = "string";
    static void Bind(sqlite3_stmt* s, int i, std::string_view v) {
        sqlite3_bind_text(s, i, v.data() ? v.data() : "", static_cast<int>(v.size()), SQLITE_STATIC);
    }
    static bool Decode(sqlite3_stmt* s, int c, std::string& out) {
        if (sqlite3_column_type(s, c) != SQLITE_TEXT) return false;
        // The text is fetched before its size, as column_bytes then counts the bytes of that same
        // form. Using the count keeps zero bytes inside the string, and assign copies it before
        // the reset makes the pointer invalid.
        const unsigned char* text = sqlite3_column_text(s, c);
        out.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, c)));
        return true;
    }
};

template <int N>
void BindFloats(sqlite3_stmt* s, int i, const float (&v)[N]) {
    // The callers' arrays are locals that die before the statement is stepped, so SQLite must take
    // its own copy; SQLITE_STATIC would leave it reading a dead stack frame.
    sqlite3_bind_blob(s, i, v, static_cast<int>(sizeof v), SQLITE_TRANSIENT);
}

template <int N>
bool DecodeFloats(sqlite3_stmt* s, int c, float (&out)[N]) {
    if (sqlite3_column_type(s, c) != SQLITE_BLOB) return false;
    const void* blob = sqlite3_column_blob(s, c);
    // The size must match exactly: 12 bytes for a vec3, 16 for a quat. Anything else counts as
    // damaged, and `out` is left untouched.
    if (sqlite3_column_bytes(s, c) != static_cast<int>(sizeof out) || !blob) return false;
    // Copied bytewise because a blob's address need not be aligned for floats.
    std::memcpy(out, blob, sizeof out);
    return true;
}

template <>
struct Codec<glm::vec3> {
    static constexpr std::string_view name = "vec3";
    static void Bind(sqlite3_stmt* s, int i, const glm::vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        BindFloats(s, i, f);
    }
    static bool Decode(sqlite3_stmt* s, int c, glm::vec3& out) {
        float f[3];
        if (!DecodeFloats(s, c, f)) return false;
        out = glm::vec3(f[0], f[1], f[2]);
        return true;
    }
};

template <>
struct Codec<glm::quat> {
    static constexpr std::string_view name = "quat";
    static void Bind(sqlite3_stmt* s, int i, const glm::quat& q) {
        // Decode and the rows already saved depend on this order.
        const float f[4] = {q.x, q.y, q.z, q.w};
        BindFloats(s, i, f);
    }
    static bool Decode(sqlite3_stmt* s, int c, glm::quat& out) {
        float f[4];
        if (!DecodeFloats(s, c, f)) return false;
        out = glm::quat(f[3], f[0], f[1], f[2]);  // GLM's constructor takes w first
        return true;
    }
};

// Codec<std::string> binds a view; every other type binds itself.
template <typename T>
struct Stored {
    using type = T;
};
// Text is written as a view but read as a std::string; this mapping gives both the same codec, and
// so the same stored type name.
template <>
struct Stored<std::string_view> {
    using type = std::string;
};

// Picks the article for the type name in an error line: "an int", "a vec3".
std::string_view Article(std::string_view word) {
    return !word.empty() && std::strchr("aeiouAEIOU", word.front()) ? "an" : "a";
}

}  // namespace

// SQL cannot bind a table name as a parameter, so it is formatted into the text. The upsert needs
// a unique or primary key on `key`, or it cannot be prepared. Read relies on the column order of
// its query: type is 0, value is 1.
StoreTable::StoreTable(std::string_view table, std::string_view label)
    : label_(label),
      existsSql_(fmt::format("SELECT 1 FROM {} WHERE key = ?1", table)),
      readSql_(fmt::format("SELECT type, value FROM {} WHERE key = ?1", table)),
      writeSql_(fmt::format("INSERT INTO {} (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            table)),
      deleteSql_(fmt::format("DELETE FROM {} WHERE key = ?1", table)),
      deleteAllSql_(fmt::format("DELETE FROM {}", table)) {}

// Looks at the key alone, so a row of any type counts, even one whose value Read would refuse.
bool StoreTable::Exists(std::string_view key) const {
    if (!StoreDatabase::IsOpen()) {
        Log::Error("{}: no database is open; key \"{}\" treated as absent", label_, key);
        return false;
    }
    BorrowedStatement s(existsSql_);
    // Nothing is logged here because Statement has already logged why it gave null.
    if (!s) return false;
    s.BindText(1, key);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        Log::Error("{}: could not look up key \"{}\" in {}: {}", label_, key, StoreDatabase::Describe(),
                   StoreDatabase::ErrorText());
    return false;
}

// Checks run from the outside in: database, statement, row, type name, then the value itself. Only
// a missing row can end without an error line.
template <typename T>
std::optional<T> StoreTable::Read(std::string_view key, bool absentIsError) const {
    using C = Codec<T>;
    if (!StoreDatabase::IsOpen()) {
        Log::Error("{}: no database is open; key \"{}\" read as its default", label_, key);
        return std::nullopt;
    }
    BorrowedStatement s(readSql_);
    if (!s) return std::nullopt;
    s.BindText(1, key);
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        if (absentIsError)
            Log::Error("{}: key \"{}\" is absent, read as {}; using default", label_, key, C::name);
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        Log::Error("{}: could not read key \"{}\" from {}: {}", label_, key, StoreDatabase::Describe(),
                   StoreDatabase::ErrorText());
        return std::nullopt;
    }
    const unsigned char* typeText = sqlite3_column_text(s.get(), 0);
    // The view points into SQLite's memory, valid while `s` is neither stepped nor reset. A NULL
    // type becomes an empty name, which matches no codec.
    std::string_view stored = typeText ? reinterpret_cast<const char*>(typeText) : "";
    // Compared before decoding, because the column alone cannot tell every type apart: int and
    // bool are both integers, so a saved true would otherwise read as the int 1.
    if (stored != C::name) {
        Log::Error("{}: key \"{}\" holds {} {}, read as {}; using default", label_, key, Article(stored),
                   stored, C::name);
        return std::nullopt;
    }
    T value{};
    if (!C::Decode(s.get(), 1, value)) {
        Log::Error("{}: key \"{}\" holds a damaged {} value; using default", label_, key, C::name);
        return std::nullopt;
    }
    return value;
}

// The key, type name and value are bound as ?1 to ?3. Both the key and a text value are bound
// without a copy, which holds because the caller's arguments outlive this call.
template <typename T>
bool StoreTable::WriteValue(std::string_view key, const T& value) const {
    using C = Codec<typename Stored<T>::type>;
    if (!StoreDatabase::IsOpen()) {
        Log::Error("{}: no database is open; key \"{}\" not saved", label_, key);
        return false;
    }
    BorrowedStatement s(writeSql_);
    if (!s) return false;
    s.BindText(1, key);
    sqlite3_bind_text(s.get(), 2, C::name.data(), static_cast<int>(C::name.size()), SQLITE_STATIC);
    C::Bind(s.get(), 3, value);
    int rc = s.Step();
    // The upsert returns no rows, so SQLITE_DONE is its only success. While a StoreTransaction
    // lives, the row reaches the file only when that commits.
    if (rc != SQLITE_DONE) {
        Log::Error("{}: could not save key \"{}\" to {}: {}", label_, key, StoreDatabase::Describe(),
                   StoreDatabase::ErrorText());
        return false;
    }
    return true;
}

// The overload picked by the argument's type decides the stored type name: a key written with 1
// reads back only as int, one written with 1.0f only as float.
bool StoreTable::Write(std::string_view key, int value) const { return WriteValue(key, value); }
bool StoreTable::Write(std::string_view key, float value) const { return WriteValue(key, value); }
bool StoreTable::Write(std::string_view key, bool value) const { return WriteValue(key, value); }
bool StoreTable::Write(std::string_view key, std::string_view value) const { return WriteValue(key, value); }
bool StoreTable::Write(std::string_view key, const glm::vec3& value) const { return WriteValue(key, value); }
bool StoreTable::Write(std::string_view key, const glm::quat& value) const { return WriteValue(key, value); }

bool StoreTable::Delete(std::string_view key) const {
    if (!StoreDatabase::IsOpen()) {
        Log::Error("{}: no database is open; key \"{}\" not deleted", label_, key);
        return false;
    }
    BorrowedStatement s(deleteSql_);
    if (!s) return false;
    s.BindText(1, key);
    // SQLite reports SQLITE_DONE whether or not a row matched, so true does not mean the key
    // existed.
    if (s.Step() != SQLITE_DONE) {
        Log::Error("{}: could not delete key \"{}\" from {}: {}", label_, key, StoreDatabase::Describe(),
                   StoreDatabase::ErrorText());
        return false;
    }
    return true;
}

// Empties this table only; the other store's table in the same file keeps its rows. Being a single
// statement, it removes all the rows or, on failure, none.
bool StoreTable::DeleteAll() const {
    if (!StoreDatabase::IsOpen()) {
        Log::Error("{}: no database is open; nothing deleted", label_);
        return false;
    }
    BorrowedStatement s(deleteAllSql_);
    if (!s) return false;
    if (s.Step() != SQLITE_DONE) {
        Log::Error("{}: could not delete all keys from {}: {}", label_, StoreDatabase::Describe(),
                   StoreDatabase::ErrorText());
        return false;
    }
    return true;
}

// Read's body is visible only in this file, so each type callers use must be instantiated here;
// another would compile at the call but fail to link. WriteValue needs no such list, as its
// callers are the overloads above.
template std::optional<int> StoreTable::Read<int>(std::string_view, bool) const;
template std::optional<float> StoreTable::Read<float>(std::string_view, bool) const;
template std::optional<bool> StoreTable::Read<bool>(std::string_view, bool) const;
template std::optional<std::string> StoreTable::Read<std::string>(std::string_view, bool) const;
template std::optional<glm::vec3> StoreTable::Read<glm::vec3>(std::string_view, bool) const;
template std::optional<glm::quat> StoreTable::Read<glm::quat>(std::string_view, bool) const;

}  // namespace trayek
