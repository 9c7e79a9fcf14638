#pragma once
// The games service of the run: sign-in, achievements and leaderboards. Until the service is
// connected nobody is signed in, so nothing is sent; the unlocks the game asked for are kept for
// the run, so callers can be followed.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GooglePlayGameServices : public trayek::Component {
public:
    static trayek::Static<trayek::Ref<GooglePlayGameServices>> _Instance;

    // The service's local user is signed in.
    static bool LoggedIn();
    // Reports the achievement as complete when signed in; the request itself is always recorded.
    static void UnlockAchievement(std::string_view id);
    // Every unlock asked for in this run, oldest first.
    static const std::vector<std::string>& UnlockRequests();
    // Progress of an incremental achievement: sent only when signed in; always recorded.
    static void IncrementAchievement(std::string_view id, int value);
    // The increments asked for in this run, "id+value", oldest first.
    static const std::vector<std::string>& IncrementRequests();
    // The service's achievement and leaderboard screens; signed out, the request is logged.
    void ShowAchievements();
    void ShowLeaderboard();

protected:
    void Awake() override;
};
