#pragma once
// The outside services of the game (remote configuration, the two ad networks, the install
// referrer, the app's device-side component, the games service) as local, offline stand-ins.
// Nothing here reaches a network. Their answers are delivered through one main-thread queue that
// the engine drains at the start of every frame, the way the real services hand their callbacks
// back between frames. A fault plan lets tests (and a curious player) drive every branch.
//
// Keys and identifiers come from content/settings/services.json and are never written to a log;
// the install referrer is kept in memory only and is never logged or stored.
#include "platform/engine/Engine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trayek {

// Callbacks of the outside services, run on the main thread between frames.
class ServiceQueue final : public EngineSystem {
public:
    // Runs `callback` at the start of a frame once `delay` seconds of unscaled time have passed
    // (0: the next frame). Callbacks due in the same frame run in the order they were posted.
    static void Post(std::function<void()> callback, float delay = 0);
    // An ad network's load: answered with `answer(failed)` once the settings' load time has
    // passed; it fails while `failures` (the loads a test asks to fail) is above 0, counting it down.
    static void PostAdLoad(int& failures, std::function<void(bool failed)> answer);
    // Runs every due callback now; the engine does this as each frame starts.
    static void Drain();
    static size_t Pending();

    void FrameStart() override;

private:
    struct Item {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };
    std::vector<Item> items_;
    uint64_t next_ = 0;
};

// What the remote-configuration service answers.
enum class FetchTask { Completed, Cancelled, Faulted, NeverAnswers };
enum class LastFetch { Success, Pending, Throttled, Error, OtherFailure };

// The scriptable faults of the local services. Every engine starts with none: everything answers.
struct ServiceFaults {
    FetchTask fetchTask = FetchTask::Completed;
    LastFetch lastFetch = LastFetch::Success;
    bool activationResult = true;
    int interstitialLoadFailures = 0;  // the next n interstitial loads fail
    bool interstitialShowFails = false;
    int bannerLoadFailures = 0;
    int appOpenLoadFailures = 0;         // the next n app-open loads fail
    std::vector<int> getDataAnswers;     // the device-side component's answers in order; the last
                                         // repeats (empty: the settings' sequence)
    std::optional<bool> signInSucceeds;  // none: the settings' answer
};

// The services' settings and the run's switches (command line, tests).
class ServiceSettings {
public:
    struct RemoteValue {
        enum class Type { Missing, Integer, Text, Other } type = Type::Missing;
        int64_t integer = 0;
        std::string text;
    };
    // The remote-configuration identity: app id, API key, project id, database address.
    static const std::string& AppId();
    static const std::string& ApiKey();
    static const std::string& ProjectId();
    static const std::string& DatabaseUrl();
    // The values the local remote configuration serves, by key.
    static RemoteValue Remote(std::string_view key);
    static const std::string& InterstitialAppKey();
    static const std::string& BannerSdkKey();
    static const std::string& BigBannerUnit();
    static const std::string& AppOpenUnit();
    // Seconds a house ad stays up before it closes by itself.
    static float HouseAdSeconds();
    // Seconds the local networks take to load an ad.
    static float AdLoadSeconds();
    // A house ad: one of the game's own tips or garage items, its title and text per language
    // index (0 English, 1 Indonesian).
    struct HouseAd {
        std::vector<std::string> title;
        std::vector<std::string> text;
    };
    static const std::vector<HouseAd>& HouseAds();
    // The games service's identifier for a constant name of the game ("achievement_big_spender").
    static std::string GamesId(std::string_view name);
    static bool SignInSucceeds();
    static const std::vector<int>& DeviceAnswers();

    // Network reachability: the setting, unless the run is offline (--offline) or a test says so.
    static bool Reachable();
    static void SetReachable(bool reachable);
    // The install referrer: none unless the settings or --referrer give one.
    static std::optional<std::string> Referrer();
    static void SetReferrer(std::optional<std::string> referrer);

    static ServiceFaults& Faults();
    // Reads the settings file again (the content folder may have changed).
    static void Reload();
};

}  // namespace trayek

namespace trayek {

// The app's device-side component: told whether the install came from a campaign, it reports
// ready through getData (0 while not ready). On the desktop it answers the settings' scripted
// sequence, the last answer repeating.
class DeviceComponent {
public:
    static void CallAlarmact(bool adUser);
    int getData();
    // What the last CallAlarmact was told; none before the first call.
    static std::optional<bool> LastFlag();
    // How many times getData was asked in this run.
    static int Asked();
};

}  // namespace trayek
