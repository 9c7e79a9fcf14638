#pragma once
// The loading screens' manager: shows percentages that rise on a timer and then loads the scene
// after the launch screens (build index 1); on the loading screen itself (build index 2) it loads
// `sceneName` after two seconds, and whichever load finishes first replaces the screen.
#include "flow/SceneNames.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

class Vant_LoadingManager : public trayek::Component {
public:
    static constexpr const char* kLoadingScene = SceneNames::kLoading;

    std::string sceneName = SceneNames::kDriving;
    trayek::Ref<trayek::Image> progressBar;  // optional
    trayek::Ref<trayek::Text> progressValue;

    // The loading manager that was created last.
    static trayek::Static<trayek::Ref<Vant_LoadingManager>> Instance;

    // Goes on to build index 1 at once (the first interstitial is ready).
    void hoy_invoke();

protected:
    void Awake() override;
    void Start() override;

private:
    trayek::Routine StagedSequence();
    trayek::Routine SceneOneSequence();
    trayek::Routine FirstFrameSequence();
    // After a load began: the "START" key, the progress shown once, and the wait for the load.
    trayek::Routine FollowLoad(trayek::AsyncOperationPtr op);
    void ShowPercent(int percent);
    bool DriveLoadPending() const;

    trayek::AsyncOperationPtr sceneLoad_;  // the first-frame sequence's load of `sceneName`
    bool sceneOneAsked_ = false;
    bool missingLabelLogged_ = false;
};
