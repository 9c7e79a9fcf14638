/*
 * Offers three operations that controls can call by name: flipping an object's own active flag,
 * moving the main camera to the next listed place, and loading a scene by index.
 */
#include "world/Vant_PerformanceTest.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"

REGISTER_COMPONENT(Vant_PerformanceTest, trayek::Component)
    .Field("camPos", &Vant_PerformanceTest::camPos)
    .Field("camIndex", &Vant_PerformanceTest::camIndex)
    .Operation("ToggleSceneObject", &Vant_PerformanceTest::ToggleSceneObject)
    .Operation("SetCamera", &Vant_PerformanceTest::SetCamera)
    .Operation("GotoScene", &Vant_PerformanceTest::GotoScene);

void Vant_PerformanceTest::ToggleSceneObject(trayek::GameObject* go) {
    if (go) go->SetActive(!go->activeSelf());
}

void Vant_PerformanceTest::SetCamera() {
    if (camPos.empty()) return;  // no places set: nothing to step through
    // With three places the index runs 0, 1, 2, 0. A negative or too large index also restarts at
    // 0, which keeps the lookup below within the list.
    camIndex = camIndex + 1 >= int(camPos.size()) || camIndex < 0 ? 0 : camIndex + 1;
    if (trayek::Camera* c = trayek::Camera::main()) c->transform().SetPosition(camPos[size_t(camIndex)]);
}

void Vant_PerformanceTest::GotoScene(int i) { trayek::SceneManager::LoadScene(i); }
