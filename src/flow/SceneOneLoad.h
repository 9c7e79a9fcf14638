#pragma once
// The one background load of the scene after the launch screens (build index 1). The loading
// manager's staged sequence, its immediate start when the first interstitial is ready and the
// timed bar may all ask for it; the first asks the scene manager and the later ones follow the
// same load, so the lobby is loaded once.
#include "platform/engine/SceneManager.h"

class SceneOneLoad {
public:
    static constexpr int kBuildIndex = 1;
    // The pending or finished load, begun now if none is under way. `holdActivation` holds the
    // switch back (only when this call begins the load).
    static trayek::AsyncOperationPtr Begin(bool holdActivation);
    // True while a load of it is under way.
    static bool Asked();
};
