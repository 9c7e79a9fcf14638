#pragma once
// The remote configuration of the run and the no-connection panel. As its scene starts it reads
// the timed-interstitial interval and the campaign marker from the configuration service, keeps
// them for the whole run, and hands over to the install-source classification. In scenes that
// enable the panel, a lost connection covers the game and stops its clock until it returns.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"

#include <cstdint>
#include <string>

class FirebaseManager : public trayek::Component {
public:
    static trayek::Static<int64_t> AdsTime;
    static trayek::Static<std::string> GadsID;
    static trayek::Static<bool> isRemoteDataGet;
    static trayek::Static<bool> GameTime;
    static trayek::Static<trayek::Ref<FirebaseManager>> Instance;

    trayek::Ref<trayek::GameObject> NetworkPanel;
    bool networkPanelReadyToOpen = false;
    bool isFirebaseStart = false;
    bool isFirebaseInitialized = false;

    void InitializeFirebase();
    void FetchDataAsync();
    // Reads the two values; false (the chain ends) when one is missing or of the wrong type.
    bool GetData();
    void NetworkPanelOpen();
    void RetryForNetwork() { NetworkPanelOpen(); }
    void AdNetworkInit();

    // The configuration chain has been started in this run (by any manager).
    static bool ChainStarted();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Task { Completed, Cancelled, Faulted };
    void FetchComplete(Task task);
    trayek::Routine ResumeTime();

    bool resumeWaiting_ = false;
    float scaleBeforePanel_ = 1.0f;
};
