#pragma once
// The games service's identifiers of the game's achievements and leaderboards. The values belong
// to the service's configuration of the game.
#include <string_view>

class Vant_GPGSIds {
public:
    // The game's names; the service's issued identifiers for them are settings
    // (content/settings/services.json, gamesService.ids).
    static constexpr std::string_view leaderboard_distance_leader = "leaderboard_distance_leader";
    static constexpr std::string_view leaderboard_passengers_leader = "leaderboard_passengers_leader";
    static constexpr std::string_view leaderboard_income_leader = "leaderboard_income_leader";
    static constexpr std::string_view achievement_big_spender = "achievement_big_spender";
    static constexpr std::string_view achievement_bus_enthusiast = "achievement_bus_enthusiast";
    static constexpr std::string_view achievement_bus_mania = "achievement_bus_mania";
    static constexpr std::string_view achievement_accessories_enthusiast =
        "achievement_accessories_enthusiast";
    static constexpr std::string_view achievement_accessories_mania = "achievement_accessories_mania";
    static constexpr std::string_view achievement_hoonka_mania = "achievement_hoonka_mania";
    static constexpr std::string_view achievement_beginner_bus_driver = "achievement_beginner_bus_driver";
    static constexpr std::string_view achievement_serious_bus_driver = "achievement_serious_bus_driver";
    static constexpr std::string_view achievement_experienced_bus_driver =
        "achievement_experienced_bus_driver";
    static constexpr std::string_view achievement_newbie_driver = "achievement_newbie_driver";
    static constexpr std::string_view achievement_senior_driver = "achievement_senior_driver";
    static constexpr std::string_view achievement_elite_driver = "achievement_elite_driver";
};
