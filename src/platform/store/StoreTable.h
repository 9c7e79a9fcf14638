#pragma once
// One key/value table of the store database: each row is a key, the name of its value's type and
// the value. Values are never converted between types; a read of another type is an error line and
// no value. Error lines start with the table's label ("Save store", "Preferences").
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace trayek {

class StoreTable {
public:
    // `table` is a fixed table name of the store database, never player input. A table lives as
    // long as the program: the database caches its statements by the address of their text.
    StoreTable(std::string_view table, std::string_view label);
    StoreTable(const StoreTable&) = delete;
    StoreTable& operator=(const StoreTable&) = delete;

    bool Exists(std::string_view key) const;

    // T is one of int, float, bool, std::string, glm::vec3, glm::quat. Absent, of another type,
    // damaged or unreadable gives no value; all but absence log one error line, absence too
    // when `absentIsError`.
    template <typename T>
    std::optional<T> Read(std::string_view key, bool absentIsError) const;

    // Replaces whatever the key held; false (with an error line) when the write did not commit.
    bool Write(std::string_view key, int value) const;
    bool Write(std::string_view key, float value) const;
    bool Write(std::string_view key, bool value) const;
    bool Write(std::string_view key, std::string_view value) const;
    bool Write(std::string_view key, const glm::vec3& value) const;
    bool Write(std::string_view key, const glm::quat& value) const;

    // Deleting an absent key is not an error.
    bool Delete(std::string_view key) const;
    bool DeleteAll() const;

private:
    template <typename T>
    bool WriteValue(std::string_view key, const T& value) const;

    std::string label_;
    std::string existsSql_;
    std::string readSql_;
    std::string writeSql_;
    std::string deleteSql_;
    std::string deleteAllSql_;
};

}  // namespace trayek
