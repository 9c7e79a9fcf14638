#pragma once
// The games service's identifiers of the game's achievements and leaderboards. The values belong
// to the service's configuration of the game.
#include <string_view>

class Vant_GPGSIds {
public:
    static constexpr std::string_view achievement_big_spender = "achievement_big_spender";
    static constexpr std::string_view achievement_bus_enthusiast = "achievement_bus_enthusiast";
    static constexpr std::string_view achievement_bus_mania = "achievement_bus_mania";
    static constexpr std::string_view achievement_accessories_enthusiast =
        "achievement_accessories_enthusiast";
    static constexpr std::string_view achievement_accessories_mania = "achievement_accessories_mania";
    static constexpr std::string_view achievement_hoonka_mania = "achievement_hoonka_mania";
};
