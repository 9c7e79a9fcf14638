#pragma once
// The install-source classification: once per device it decides whether the game was installed
// from an ad campaign (the install referrer contains the campaign marker of the remote
// configuration), stores the answer in "AdUser", tells the app's device-side component, waits for
// it to report ready and then starts the ad networks. The referrer is looked at, never kept.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"
#include "platform/services/LocalServices.h"

#include <optional>
#include <string>

class abc : public trayek::Component {
public:
    static constexpr const char* AD_USER = "AdUser";
    static trayek::Static<trayek::Ref<abc>> Instance;

    int AdUser = 0;
    bool isserverconnected = false;

    void CheckMyUser();
    void InitializePlugin();
    void GetServer();
    // The classification of `referrer` against `marker`: 1 for a campaign install, 2 otherwise.
    static int Classify(const std::string& referrer, const std::string& marker);

protected:
    void Awake() override;

private:
    void OnReferrer(const std::optional<std::string>& referrer);
    trayek::Routine CheckServer();

    std::optional<trayek::DeviceComponent> alert;
};
