#include "services/abc.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "services/Admanager.h"
#include "services/FirebaseManager.h"

using trayek::Log;
using trayek::PlayerPrefs;

trayek::Static<trayek::Ref<abc>> abc::Instance;

REGISTER_COMPONENT(abc, trayek::Component).Operation("GetServer", &abc::GetServer);

void abc::Awake() {
    // The classification waits for the device side across the first scene loads.
    trayek::DontDestroyOnLoad(gameObject());
    if (!Instance.Get()) Instance = this;
    AdUser = PlayerPrefs::GetInt(AD_USER, 0);
}

int abc::Classify(const std::string& referrer, const std::string& marker) {
    // An empty marker (the configuration holds none) matches no referrer: otherwise every
    // install would count as a campaign install, and "AdUser" never changes again.
    return !marker.empty() && referrer.find(marker) != std::string::npos ? 1 : 2;
}

void abc::CheckMyUser() {
    Log::Info("Check User");
    trayek::Ref<abc> self(this);
    // The install-referrer service answers between frames; its text stays in this callback.
    trayek::ServiceQueue::Post([self, referrer = trayek::ServiceSettings::Referrer()] {
        if (abc* a = self.Get()) a->OnReferrer(referrer);
    });
}

void abc::OnReferrer(const std::optional<std::string>& referrer) {
    if (!referrer) return;  // no referrer: no ad network in this run
    if (AdUser == 0) {
        Log::Info("Check AdUser");
        PlayerPrefs::SetInt(AD_USER, Classify(*referrer, FirebaseManager::GadsID));
        AdUser = PlayerPrefs::GetInt(AD_USER, 0);
    }
    InitializePlugin();
}

void abc::InitializePlugin() {
    const int stored = PlayerPrefs::GetInt(AD_USER, 0);
    if (stored != 1 && stored != 2) return;
    alert.emplace();
    trayek::DeviceComponent::CallAlarmact(stored == 1);
    if (!isserverconnected) StartCoroutine(CheckServer());
}

void abc::GetServer() { StartCoroutine(CheckServer()); }

trayek::Routine abc::CheckServer() {
    co_await trayek::Wait(1.0f);
    if (!isserverconnected) {
        if (!alert) alert.emplace();
        // Three asks per poll: ready is 1 on the first or 2 on the second; any other answer on
        // the third ends the wait as well.
        if (alert->getData() == 1) {
            isserverconnected = true;
        } else if (alert->getData() == 2) {
            isserverconnected = true;
        } else if (int answer = alert->getData(); answer != 0) {
            Log::Info("getData Else: {}", answer);
        } else {
            StartCoroutine(CheckServer());
            co_return;
        }
    }
    Admanager::AllAdnetworkLoad();
}
