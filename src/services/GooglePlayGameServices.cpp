#include "services/GooglePlayGameServices.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {
trayek::Static<std::vector<std::string>> unlockRequests;
trayek::Static<std::vector<std::string>> incrementRequests;
}  // namespace

trayek::Static<trayek::Ref<GooglePlayGameServices>> GooglePlayGameServices::_Instance;

REGISTER_COMPONENT(GooglePlayGameServices, trayek::Component)
    .Operation("ShowAchievements", &GooglePlayGameServices::ShowAchievements)
    .Operation("ShowLeaderboard", &GooglePlayGameServices::ShowLeaderboard);

void GooglePlayGameServices::Awake() { _Instance = this; }

bool GooglePlayGameServices::LoggedIn() { return false; }

void GooglePlayGameServices::UnlockAchievement(std::string_view id) {
    // Nobody can be signed in before the service is connected, so the request goes no further.
    unlockRequests.emplace_back(id);
}

const std::vector<std::string>& GooglePlayGameServices::UnlockRequests() { return unlockRequests; }

void GooglePlayGameServices::IncrementAchievement(std::string_view id, int value) {
    incrementRequests.push_back(std::string(id) + "+" + std::to_string(value));
}

const std::vector<std::string>& GooglePlayGameServices::IncrementRequests() { return incrementRequests; }

void GooglePlayGameServices::ShowAchievements() {
    trayek::Log::Info("The games service is not connected: no achievements screen");
}

void GooglePlayGameServices::ShowLeaderboard() {
    trayek::Log::Info("The games service is not connected: no leaderboard screen");
}
