#pragma once
// The games service's identifiers of the game's achievements and leaderboards. The values belong
// to the service's configuration of the game.
#include <string_view>

class Vant_GPGSIds {
public:
    static constexpr std::string_view achievement_big_spender = "achievement_big_spender";
};
