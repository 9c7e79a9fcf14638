#pragma once
// What the game asks of its ad orchestrator: interstitials, rewarded offers (served as
// interstitials, each carrying a reward kind that is granted when the ad closes), the large
// banner and the app-open ad. Every Part that wants an ad calls Current(), never a network, so
// the orchestrator can be replaced; until one is set a stand-in that grants at once answers.
//
// The dispatch of a granted kind is shared by every orchestrator: a kind is granted once, for the
// rewarded request that carried it, and only the seven fixed kinds grant anything.
#include <string>
#include <string_view>

class AdOrchestration {
public:
    // The fixed reward kinds; a request carries one of them, never a displayed text.
    static constexpr std::string_view ResultReward = "ResultReward";
    static constexpr std::string_view RewardDouble = "RewardDouble";
    static constexpr std::string_view RewardFuel = "RewardFuel";
    static constexpr std::string_view RewardToll = "RewardToll";
    static constexpr std::string_view RewardTraffic = "RewardTraffic";
    static constexpr std::string_view RemoveTheQueue = "REMOVE THE QUEUE";
    static constexpr std::string_view RemoveTheTrain = "REMOVE THE TRAIN";

    virtual ~AdOrchestration() = default;

    // An interstitial after a short loading panel; grants nothing.
    virtual void ShowInterstitial() = 0;
    // A rewarded offer of `kind`: when its ad closes, the kind is dispatched once.
    virtual void ShowRewardAd(std::string_view kind) = 0;
    virtual void ShowBigBanner() = 0;
    virtual void HideBigBanner() = 0;
    // An app-open ad may be shown now (the orchestrator's "openapp" flag).
    virtual bool AppOpenAllowed() const = 0;
    // The banner and app-open network holds a loaded app-open ad.
    virtual bool AppOpenAdLoaded() const = 0;
    virtual void ShowAppOpenAd() = 0;
    // The kind of the rewarded request waiting for its ad to close; empty when none waits.
    virtual const std::string& PendingReward() const = 0;

    // The orchestrator of the run: the one set last, or the immediate stand-in.
    static AdOrchestration& Current();
    // Makes `ads` the orchestrator (none: back to the stand-in). The caller keeps it alive until
    // it sets another.
    static void Set(AdOrchestration* ads);
    // Gives the orchestration back to the stand-in if `ads` is the current one.
    static void Unset(const AdOrchestration* ads);

    // Grants `kind` to its receiver: logs "Reward Granted", then calls the one receiver whose kind
    // matches exactly, or logs "Reward Not Found". Each receiver grants only while its dialog is
    // open. Returns whether a kind matched.
    static bool Dispatch(std::string_view kind);
};
