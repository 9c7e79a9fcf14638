/*
 * Routes ad requests to whichever orchestrator is set and hands granted reward kinds to the UI.
 * Current() falls back to a file-local object that dispatches a rewarded kind inside the request
 * itself, so callers need no null check. Dispatch is static and shared: it compares the kind with
 * the fixed names and calls the matching method of Vant_UIManager.
 */
#include "services/AdOrchestration.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "ui/Vant_UIManager.h"

namespace {

// With no orchestrator set (a test, a scene without one) a rewarded offer is granted at once.
class ImmediateAds final : public AdOrchestration {
public:
    void ShowInterstitial() override {}
    void ShowRewardAd(std::string_view kind) override {
        if (trayek::GameTrace::Enabled())
            trayek::GameTrace::Write("ad", {{"request", "rewarded"}, {"reward", std::string(kind)}});
        Dispatch(kind);
    }
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    bool AppOpenAllowed() const override { return false; }
    bool AppOpenAdLoaded() const override { return false; }
    void ShowAppOpenAd() override {}
    // Nothing ever waits here, because ShowRewardAd dispatches before it returns; the member
    // exists so that a reference can be returned.
    const std::string& PendingReward() const override { return none_; }

private:
    std::string none_;
};

ImmediateAds immediate;
AdOrchestration* current = nullptr;

TRAYEK_STATIC_RESET(AdOrchestration) { current = nullptr; }

}  // namespace

AdOrchestration& AdOrchestration::Current() { return current ? *current : immediate; }

void AdOrchestration::Set(AdOrchestration* ads) { current = ads; }

// The comparison protects a successor: if another orchestrator was set before this one leaves, it
// stays current.
void AdOrchestration::Unset(const AdOrchestration* ads) {
    if (current == ads) current = nullptr;
}

bool AdOrchestration::Dispatch(std::string_view kind) {
    trayek::Log::Info("Reward Granted");
    Vant_UIManager* ui = Vant_UIManager::Instance.Get();
    // The two results differ: a known kind with no UI manager is matched but not granted, and the
    // caller still gets true.
    bool matched = true;
    bool granted = false;
    // Exact, case-sensitive matches only: a localised or miscased text grants nothing.
    if (kind == ResultReward) {
        granted = ui && ui->ResultReward();
    } else if (kind == RewardDouble) {
        granted = ui && ui->RewardDouble();
    } else if (kind == RewardFuel) {
        granted = ui && ui->RewardFuel();
    } else if (kind == RewardToll) {
        granted = ui && ui->RewardToll();
    } else if (kind == RewardTraffic) {
        granted = ui && ui->RewardTraffic();
    } else if (kind == RemoveTheQueue) {
        granted = ui && ui->RemoveQueueReward();
    } else if (kind == RemoveTheTrain) {
        granted = ui && ui->RemoveTrainReward();
    } else {
        matched = false;
        trayek::Log::Info("Reward Not Found");
    }
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("reward",
                                 {{"reward", std::string(kind)}, {"matched", matched}, {"granted", granted}});
    return matched;
}
