#pragma once
// Keeps the frame rate of the map scenes up: hides the renderers, demotes the lights, silences
// the sounds and switches off the lens flares of tagged objects that the camera cannot see,
// switches far objects of a second tag list off entirely, and once a game-second steps the
// engine's quality level down or up when the measured frame rate leaves its band. One system
// lives for the whole run and rebuilds its lists after every scene load.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StaticState.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace trayek {
class AudioSource;
class Camera;
class LensFlare;
class Light;
class Renderer;
class Terrain;
class Text;
}  // namespace trayek

class Vant_DynamicOcclusionSystem : public trayek::Component {
public:
    trayek::Ref<trayek::Camera> cam;  // none: the main camera
    trayek::Ref<trayek::Text> debug;  // none: no statistics text
    std::vector<std::string> tags;
    std::vector<std::string> tagsForDisableGO;
    std::vector<float> distances;
    bool autoQuality = true;
    int minimalFPS = 15;
    int maximalFPS = 30;
    bool terrainQuality = true;
    bool fastMethod = true;
    bool renderersOcclusion = true;
    bool lightsOcclusion = true;
    bool audioSourceOcclusion = true;
    bool flaresOcclusion = true;
    bool hideBehind = true;

    int currentQuality = 0;
    int lastQuality = 0;
    int originalQualitySettings = 0;
    int lastFPS = 0;
    int layerMask = 0;  // not used
    double ms = 0;
    int FramesPerSec = 0;
    int restarts = 0;  // restarts since the system was created

    std::vector<trayek::Ref<trayek::GameObject>> gObjectsForDisable;
    std::vector<trayek::Ref<trayek::GameObject>> gObjectsFiltered;
    std::vector<trayek::Ref<trayek::Renderer>> gRenderersFiltered;
    std::vector<trayek::Ref<trayek::AudioSource>> aSourcesFiltered;
    std::vector<trayek::Ref<trayek::Light>> rLightsFiltered;
    std::vector<trayek::Ref<trayek::LensFlare>> rFlaresFiltered;
    std::vector<trayek::Ref<trayek::Terrain>> terrains;  // never filled

    // The one system of the run; a second one switches itself off.
    static trayek::Static<trayek::Ref<Vant_DynamicOcclusionSystem>> _Instance;

    void Restart();
    void ClearRenderersList();
    void UpdateRenderersList();
    void SetVisibleRenderer(trayek::Renderer& renderer, bool visible) const;
    bool GetVisibleRenderer(const trayek::Renderer& renderer) const;
    // One pass over every list (the body of the repeating occlusion sequence).
    void OcclusionPass();
    // The frame-rate check over `frames` frames in `realSeconds` seconds.
    void CheckFrameRate(uint64_t frames, double realSeconds);
    void CalculateQuality();
    void SetTerrainQuality(trayek::Terrain& terrain, int quality);
    void FastConfiguration();
    void UpdateText();

    // What the terrain settings of a quality would be, from the level count n, the current
    // engine level, the number of active terrains and the camera's far plane.
    struct TerrainSettings {
        float heightmapPixelError = 0;
        float basemapDistance = 0;
        float detailObjectDensity = 0;
        float detailObjectDistance = 0;
        float treeDistance = 0;
        float treeBillboardDistance = 0;
        int treeMaximumFullLODCount = 0;
        bool castShadows = false;
        int heightmapMaximumLOD = 0;
    };
    TerrainSettings TerrainSettingsFor(int quality, int levels, int engineLevel, int activeTerrains,
                                       float farPlane) const;
    TerrainSettings terrainSettings;  // the settings last given to the terrains

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    trayek::Routine IROcclusionPass();
    trayek::Routine FPS();
    void OnSceneLoaded(trayek::Scene scene, trayek::LoadSceneMode mode);
    trayek::Camera* Cam();
    void RestoreFarObjects();

    // Called when a still object of the lists moves: its cached place is taken again.
    static void OnStillMoved(trayek::Transform& moved);
    void CacheStillPlaces();

    bool listening_ = false;
    bool refused_ = false;
    trayek::Coroutine pass_, fps_;
    std::vector<char> farOff_;  // per far-switch object: this system switched it off
    // Beside gRenderersFiltered and gObjectsForDisable, index for index: the pass reads the
    // place of a still (static) object from here instead of working out its box each time.
    std::vector<glm::vec3> rendererCentre_, farPlace_;
    // rendererStill_: 0 for a moving renderer; for a still one what this system last made of it.
    static constexpr char kStillUnset = 1, kStillShown = 2, kStillHidden = 3;
    std::vector<char> rendererStill_, farStill_;
    size_t reassertFrom_ = 0;
    bool stillMoved_ = false;
};
