#pragma once
// The preferences store: small settings (ints, floats, strings) under string keys. An absent key
// reads as 0, 0.0 or the empty string unless the caller gives a default. Every set is committed
// to disk before it returns.
#include <string>
#include <string_view>

namespace trayek {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    static bool HasKey(std::string_view key);

    // A key that holds another type gives the default and one error line; values are never converted.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Replaces whatever the key held. False, with an error line, if it did not commit.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool DeleteKey(std::string_view key);
    // Empties the preferences store; the save store is untouched.
    static bool DeleteAll();
};

}  // namespace trayek
