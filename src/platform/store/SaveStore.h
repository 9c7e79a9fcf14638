#pragma once
// The save store: settings and progress kept under string keys as typed values (int, float,
// bool, string, 3-vector, rotation). Every save is committed to disk before it returns.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <concepts>
#include <string>
#include <string_view>

namespace trayek {

template <typename T>
concept SaveStoreValue = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, bool> ||
    std::same_as<T, std::string> || std::same_as<T, glm::vec3> || std::same_as<T, glm::quat>;

class SaveStore {
public:
    SaveStore() = delete;

    static bool KeyExists(std::string_view key);

    // Replaces whatever the key held, of any type. False, with an error line, if it did not commit.
    static bool Save(std::string_view key, int value);
    static bool Save(std::string_view key, float value);
    static bool Save(std::string_view key, bool value);
    static bool Save(std::string_view key, std::string_view value);
    static bool Save(std::string_view key, const char* value);  // a literal would otherwise pick bool
    static bool Save(std::string_view key, const glm::vec3& value);
    static bool Save(std::string_view key, const glm::quat& value);

    // The stored value. A key that is absent or holds another type gives the type's default
    // (0, 0, false, empty, zero vector, identity) and one error line; values are never converted.
    template <SaveStoreValue T>
    static T Load(std::string_view key);
    // As above, but an absent key quietly gives `defaultValue`; another type still logs an error.
    template <SaveStoreValue T>
    static T Load(std::string_view key, const T& defaultValue);

    static bool DeleteKey(std::string_view key);
};

}  // namespace trayek
