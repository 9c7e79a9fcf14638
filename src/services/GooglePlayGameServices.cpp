#include "services/GooglePlayGameServices.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstdint>

namespace {
std::vector<std::string> unlockRequests;
std::vector<std::pair<std::string, int64_t>> incrementSteps;
}  // namespace

trayek::Ref<GooglePlayGameServices> GooglePlayGameServices::_Instance;

TRAYEK_STATIC_RESET(GooglePlayGameServices) {
    GooglePlayGameServices::_Instance.Reset();
    unlockRequests.clear();
    incrementSteps.clear();
}

REGISTER_COMPONENT(GooglePlayGameServices, trayek::Component);

void GooglePlayGameServices::Awake() { _Instance = this; }

bool GooglePlayGameServices::LoggedIn() { return false; }

void GooglePlayGameServices::UnlockAchievement(std::string_view id) {
    // Nobody can be signed in before the service is connected, so the request goes no further.
    unlockRequests.emplace_back(id);
}

const std::vector<std::string>& GooglePlayGameServices::UnlockRequests() { return unlockRequests; }

void GooglePlayGameServices::IncrementAchievement(std::string_view id, int steps) {
    if (steps <= 0) return;
    for (auto& [name, count] : incrementSteps)
        if (name == id) {
            count += steps;
            return;
        }
    incrementSteps.emplace_back(std::string(id), steps);
}

int GooglePlayGameServices::IncrementedSteps(std::string_view id) {
    for (const auto& [name, count] : incrementSteps)
        if (name == id) return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
    return 0;
}
