/*
 * Forwards each preference call to one shared StoreTable, built on first use, and turns a read
 * without a result into the caller's default.
 */
#include "platform/store/PlayerPrefs.h"

#include <utility>

#include "platform/store/StoreTable.h"

namespace trayek {
namespace {

const StoreTable& PrefsTable() {
    static const StoreTable table("preferences", "Preferences");
    return table;
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) { return PrefsTable().Exists(key); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    // The false keeps an absent key quiet, since a default covers it; a key of another type still
    // logs its error.
    return PrefsTable().Read<int>(key, false).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return PrefsTable().Read<float>(key, false).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The explicit move is needed to avoid a copy: *value is a part of the optional, not a local
    // that return would move by itself.
    if (auto value = PrefsTable().Read<std::string>(key, false)) return std::move(*value);
    return std::string(defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return PrefsTable().Write(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return PrefsTable().Write(key, value); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return PrefsTable().Write(key, value);
}

bool PlayerPrefs::DeleteKey(std::string_view key) { return PrefsTable().Delete(key); }
bool PlayerPrefs::DeleteAll() { return PrefsTable().DeleteAll(); }

}  // namespace trayek
