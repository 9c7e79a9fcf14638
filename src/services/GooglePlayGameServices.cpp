#include "services/GooglePlayGameServices.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

namespace {
trayek::Static<std::vector<std::string>> unlockRequests;
}

trayek::Static<trayek::Ref<GooglePlayGameServices>> GooglePlayGameServices::_Instance;

REGISTER_COMPONENT(GooglePlayGameServices, trayek::Component);

void GooglePlayGameServices::Awake() { _Instance = this; }

bool GooglePlayGameServices::LoggedIn() { return false; }

void GooglePlayGameServices::UnlockAchievement(std::string_view id) {
    // Nobody can be signed in before the service is connected, so the request goes no further.
    unlockRequests.emplace_back(id);
}

const std::vector<std::string>& GooglePlayGameServices::UnlockRequests() { return unlockRequests; }
