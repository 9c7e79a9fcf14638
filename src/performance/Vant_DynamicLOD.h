#pragma once
// The scene's level-of-detail manager: switches each registered object between its full, medium
// and lowest detail mesh by its distance from the camera and the engine's quality level, every
// frame above the lowest level and once a game-second at it. Restarts after every scene load.
#include "performance/Vant_LODData.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StaticState.h"

#include <vector>

namespace trayek {
class Camera;
}
class Vant_AddToLODList;

class Vant_DynamicLOD : public trayek::Component {
public:
    // The registered objects in registration order; each holds its record.
    std::vector<trayek::Ref<Vant_AddToLODList>> lodDatas;
    trayek::Ref<trayek::Camera> cam;
    std::vector<trayek::Ref<trayek::GameObject>> childrens;

    static trayek::Static<trayek::Ref<Vant_DynamicLOD>> _Instance;

    void Register(Vant_AddToLODList& object);
    void Unregister(Vant_AddToLODList& object);
    void Restart();
    // One switching pass over every record (the body of the repeating sequence).
    void SwitchPass();
    // The switch of one record at distance d and engine quality level L.
    static void Switch(Vant_LODData& data, float d, int level);
    // The same with the renderer's bounds volume already known (after the switch, for the
    // automatic distances): -1 works it out from the renderer's box.
    static void Switch(Vant_LODData& data, float d, int level, int volume);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    trayek::Routine GestarLOD();
    void OnSceneLoaded(trayek::Scene scene, trayek::LoadSceneMode mode);
    bool listening_ = false;
    trayek::Coroutine pass_;
};
