#pragma once
// The game's scenes by name, and the build order the loading screens count on.
#include <string>
#include <vector>

namespace SceneNames {

inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kHome = "Home";  // the lobby and the garage
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kDriving = "Essential";  // the driving scene the cities load into

// 0 "Splash", 1 "Home", 2 "Loading", 3 "Essential".
inline const std::vector<std::string>& BuildList() {
    static const std::vector<std::string> list = {kSplash, kHome, kLoading, kDriving};
    return list;
}

}  // namespace SceneNames
