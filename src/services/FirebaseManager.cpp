#include "services/FirebaseManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/LocalServices.h"
#include "services/Admanager.h"
#include "services/abc.h"

#include <chrono>
#include <ctime>

using trayek::Log;
using trayek::ServiceQueue;
using trayek::ServiceSettings;

trayek::Static<int64_t> FirebaseManager::AdsTime;
trayek::Static<std::string> FirebaseManager::GadsID;
trayek::Static<bool> FirebaseManager::isRemoteDataGet;
trayek::Static<bool> FirebaseManager::GameTime;
trayek::Static<trayek::Ref<FirebaseManager>> FirebaseManager::Instance;

namespace {
// The configuration chain runs once per run, however many scenes hold a manager: a second chain
// would start the ad networks twice (two banners, doubled callbacks, double rewards).
trayek::Static<bool> chainStarted;

std::string ClockText(std::chrono::system_clock::time_point t) {
    const std::time_t c = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&c, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
}  // namespace

REGISTER_COMPONENT(FirebaseManager, trayek::Component)
    .Field("NetworkPanel", &FirebaseManager::NetworkPanel)
    .Field("networkPanelReadyToOpen", &FirebaseManager::networkPanelReadyToOpen)
    .Operation("InitializeFirebase", &FirebaseManager::InitializeFirebase)
    .Operation("RetryForNetwork", &FirebaseManager::RetryForNetwork)
    .Operation("AdNetworkInit", &FirebaseManager::AdNetworkInit);

bool FirebaseManager::ChainStarted() { return chainStarted; }

void FirebaseManager::Start() {
    if (!Instance.Get()) Instance = this;
    InitializeFirebase();
}

void FirebaseManager::InitializeFirebase() {
    if (chainStarted) return;
    chainStarted = true;
    isFirebaseStart = true;
    // The app object is made from the four identity settings; they stay in the settings and are
    // never written anywhere.
    const bool identified = !ServiceSettings::AppId().empty() && !ServiceSettings::ProjectId().empty();
    if (!identified) Log::Error("The remote configuration has no app id or project id in its settings");
    // An empty defaults map: a key the service does not hold reads as the empty value.
    trayek::Ref<FirebaseManager> self(this);
    ServiceQueue::Post([self] {
        FirebaseManager* m = self.Get();
        if (!m) return;
        m->FetchDataAsync();
        m->isFirebaseInitialized = true;
        Log::Info("Sivvo RemoteConfig configured and ready!");
        Log::Info("SetAnalyticsCollectionEnabled");
    });
}

void FirebaseManager::FetchDataAsync() {
    Log::Info("Sivvo Fetching data...");
    const trayek::ServiceFaults& faults = ServiceSettings::Faults();
    if (faults.fetchTask == trayek::FetchTask::NeverAnswers) return;
    Task task = Task::Completed;
    if (!ServiceSettings::Reachable() || faults.fetchTask == trayek::FetchTask::Faulted)
        task = Task::Faulted;
    else if (faults.fetchTask == trayek::FetchTask::Cancelled)
        task = Task::Cancelled;
    trayek::Ref<FirebaseManager> self(this);
    ServiceQueue::Post([self, task] {
        if (FirebaseManager* m = self.Get()) m->FetchComplete(task);
    });
}

void FirebaseManager::FetchComplete(Task task) {
    if (task == Task::Cancelled)
        Log::Info("Sivvo Fetch canceled.");
    else if (task == Task::Faulted)
        Log::Info("Sivvo Fetch encountered an error.");
    else
        Log::Info("Sivvo Fetch completed successfully!");

    // The info of the last fetch: a cancelled or faulted fetch is a failure of its own kind.
    trayek::LastFetch last = ServiceSettings::Faults().lastFetch;
    if (task == Task::Faulted) last = trayek::LastFetch::Error;
    if (task == Task::Cancelled) last = trayek::LastFetch::OtherFailure;
    const auto fetchTime = std::chrono::system_clock::now();
    switch (last) {
        case trayek::LastFetch::Success: {
            const bool activated = ServiceSettings::Faults().activationResult;
            trayek::Ref<FirebaseManager> self(this);
            ServiceQueue::Post([self, activated, fetchTime] {
                FirebaseManager* m = self.Get();
                if (!m) return;
                if (!activated) {
                    // Nothing new is active: the run goes on without remote values.
                    Log::Error("Sivvo Remote data could not be activated");
                    return;
                }
                if (!m->GetData()) return;
                Log::Info("Sivvo Remote data loaded and ready (last fetch time {}).", ClockText(fetchTime));
            });
            break;
        }
        case trayek::LastFetch::Throttled:
            Log::Info("Sivvo Fetch throttled until {}", ClockText(fetchTime + std::chrono::hours(1)));
            break;
        case trayek::LastFetch::Error:
            Log::Info("Sivvo Fetch failed for unknown reason");
            break;
        case trayek::LastFetch::OtherFailure:
            break;
        case trayek::LastFetch::Pending:
            Log::Info("Sivvo Latest Fetch call still pending.");
            break;
    }
}

bool FirebaseManager::GetData() {
    using Type = ServiceSettings::RemoteValue::Type;
    const ServiceSettings::RemoteValue adsTime = ServiceSettings::Remote("AdsTime");
    const ServiceSettings::RemoteValue gadsId = ServiceSettings::Remote("GadsID");
    // A key missing from the configuration or of the wrong type ends the chain with the values
    // left at 0 and empty: no timed interstitials, no classification, no ad network.
    if (adsTime.type != Type::Integer || gadsId.type != Type::Text) {
        const char* key = adsTime.type != Type::Integer ? "AdsTime" : "GadsID";
        const bool missing = (adsTime.type != Type::Integer ? adsTime.type : gadsId.type) == Type::Missing;
        Log::Error("Remote configuration (settings/services.json, remoteConfig.values): \"{}\" is {}", key,
                   missing ? "missing" : (key[0] == 'A' ? "not a whole number" : "not a text"));
        return false;
    }
    AdsTime = adsTime.integer;
    GadsID = gadsId.text;
    isRemoteDataGet = true;
    if (abc* classifier = abc::Instance.Get()) classifier->CheckMyUser();
    Log::Info("Get Data");
    return true;
}

void FirebaseManager::Update() { NetworkPanelOpen(); }

void FirebaseManager::NetworkPanelOpen() {
    if (!networkPanelReadyToOpen) return;
    trayek::GameObject* panel = NetworkPanel.Get();
    if (ServiceSettings::Reachable()) {
        if (panel && panel->activeSelf()) panel->SetActive(false);
        GameTime = true;
        return;
    }
    if (panel && !panel->activeSelf()) {
        panel->SetActive(true);
        if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("dialog", {{"open", "NoConnection"}});
    }
    if (!resumeWaiting_) {
        // The scale in force before the panel comes back with the connection, so a game paused
        // from the pause menu stays paused.
        scaleBeforePanel_ = trayek::Time::timeScale();
        resumeWaiting_ = true;
        StartCoroutine(ResumeTime());
    }
    trayek::Time::SetTimeScale(0);
    GameTime = false;
}

trayek::Routine FirebaseManager::ResumeTime() {
    co_await trayek::Until([] { return bool(GameTime); });
    resumeWaiting_ = false;
    trayek::Time::SetTimeScale(scaleBeforePanel_);
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("dialog", {{"close", "NoConnection"}});
}

void FirebaseManager::OnDisable() {
    // Leaving the scene while the panel holds the clock must not leave the next scene frozen.
    if (resumeWaiting_) {
        resumeWaiting_ = false;
        trayek::Time::SetTimeScale(scaleBeforePanel_);
    }
}

void FirebaseManager::AdNetworkInit() { Admanager::AllAdnetworkLoad(); }
