#pragma once
// The games service of the run: sign-in, achievements and leaderboards. It signs the player in
// as the game starts unless the player declined before, shows the achievements and leaderboard
// screens as overlays, and forwards unlocks and progress. On the desktop the service is local:
// its achievements and leaderboards are kept in the player's save store, and its answers come
// between frames.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

class GooglePlayGameServices : public trayek::Component {
public:
    static constexpr const char* YESGPGS = "YESGPGS";
    static constexpr const char* NOGPGS = "NOGPGS";
    // The debug label keeps this many lines at most.
    static constexpr int kDebugLines = 12;

    static trayek::Static<trayek::Ref<GooglePlayGameServices>> _Instance;
    static trayek::Static<trayek::Event<>> onLoggedIn;

    trayek::Ref<trayek::Text> debugLabel;
    // The service's own screens, drawn over the game: a panel with a list.
    trayek::Ref<trayek::GameObject> achievementsScreen;
    trayek::Ref<trayek::Text> achievementsText;
    trayek::Ref<trayek::GameObject> leaderboardScreen;
    trayek::Ref<trayek::Text> leaderboardText;
    // The screens' words in the player's language: pairs of an English name (an achievement's or
    // leaderboard's title, "locked", "unlocked") and its Indonesian one. A name without a pair
    // shows in English.
    std::vector<std::string> localizedNames;

    static bool LoggedIn();
    static void SignIn();
    void TrySignIn() { SignIn(); }
    static void UnlockAchievement(std::string_view id);
    static void IncrementAchievement(std::string_view id, int value);
    static void ReportScore(std::string_view id, long long score);
    void ShowAchievements();
    void ShowLeaderboard();
    void CloseScreens();
    void DebugMessage(const std::string& m);

    // What the local service holds: an achievement's progress (1 for an unlocked one-time
    // achievement) and a leaderboard's best score.
    static int Progress(std::string_view id);
    static long long BestScore(std::string_view id);
    // Every unlock and increment asked for in this run ("id", "id+value"), oldest first.
    static const std::vector<std::string>& UnlockRequests();
    static const std::vector<std::string>& IncrementRequests();

protected:
    void Awake() override;
    void Start() override;

private:
    static void OnSignIn(bool success);
    void OpenScreen(bool achievements);
    const char* shownScreen_ = nullptr;  // "Achievements" or "Leaderboard" while one is shown
    // `english` in the stored language.
    std::string Localized(const std::string& english) const;
};
