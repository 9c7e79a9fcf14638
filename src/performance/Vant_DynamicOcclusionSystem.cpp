#include "performance/Vant_DynamicOcclusionSystem.h"

#include "performance/Vant_ClassExtensions.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SystemInfo.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cmath>

using namespace trayek;

trayek::Static<trayek::Ref<Vant_DynamicOcclusionSystem>> Vant_DynamicOcclusionSystem::_Instance;

REGISTER_COMPONENT(Vant_DynamicOcclusionSystem, trayek::Component)
    .Field("cam", &Vant_DynamicOcclusionSystem::cam)
    .Field("debug", &Vant_DynamicOcclusionSystem::debug)
    .Field("tags", &Vant_DynamicOcclusionSystem::tags)
    .Field("tagsForDisableGO", &Vant_DynamicOcclusionSystem::tagsForDisableGO)
    .Field("distances", &Vant_DynamicOcclusionSystem::distances)
    .Field("autoQuality", &Vant_DynamicOcclusionSystem::autoQuality)
    .Field("minimalFPS", &Vant_DynamicOcclusionSystem::minimalFPS)
    .Field("maximalFPS", &Vant_DynamicOcclusionSystem::maximalFPS)
    .Field("terrainQuality", &Vant_DynamicOcclusionSystem::terrainQuality)
    .Field("fastMethod", &Vant_DynamicOcclusionSystem::fastMethod)
    .Field("renderersOcclusion", &Vant_DynamicOcclusionSystem::renderersOcclusion)
    .Field("lightsOcclusion", &Vant_DynamicOcclusionSystem::lightsOcclusion)
    .Field("audioSourceOcclusion", &Vant_DynamicOcclusionSystem::audioSourceOcclusion)
    .Field("flaresOcclusion", &Vant_DynamicOcclusionSystem::flaresOcclusion)
    .Field("hideBehind", &Vant_DynamicOcclusionSystem::hideBehind)
    .Operation("Restart", &Vant_DynamicOcclusionSystem::Restart)
    .Operation("ClearRenderersList", &Vant_DynamicOcclusionSystem::ClearRenderersList)
    .Operation("UpdateRenderersList", &Vant_DynamicOcclusionSystem::UpdateRenderersList)
    .Operation("CalculateQuality", &Vant_DynamicOcclusionSystem::CalculateQuality)
    .Operation("FastConfiguration", &Vant_DynamicOcclusionSystem::FastConfiguration)
    .Operation("UpdateText", &Vant_DynamicOcclusionSystem::UpdateText);

namespace {
// Drops the entries whose object no longer exists, keeping the order, in one pass.
template <typename T>
void Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return r.Get() == nullptr; }),
               list.end());
}

// Drops the entries whose object no longer exists together with their cached places and marks,
// keeping the order, in one pass.
template <typename T>
void CompactWith(std::vector<Ref<T>>& list, std::vector<glm::vec3>& place, std::vector<char>& still,
                 std::vector<char>* mark = nullptr) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get()) {
            list[kept] = list[i];
            place[kept] = place[i];
            still[kept] = still[i];
            if (mark) (*mark)[kept] = (*mark)[i];
            ++kept;
        }
    list.resize(kept);
    place.resize(kept);
    still.resize(kept);
    if (mark) mark->resize(kept);
}

// A line from the camera to an object's own centre always meets the object's own collider first,
// or one of the whole it belongs to (a tree, a lamp: the nearest object up its parents that has a
// collider, with everything below it): only a collider of something else in between hides it.
// Moving bodies (the player's bus right in front of the chase camera, traffic, people) never
// hide the world: they would make everything behind them blink; nor do the invisible trigger
// volumes (zones, waypoints, detectors).
uint32_t OccluderLayers() {
    return Vant_ClassExtensions::DefaultRaycastLayers() & ~LayerMask::GetMask("Player") &
           ~LayerMask::GetMask("Vehicle") & ~LayerMask::GetMask("Passenger");
}

bool HiddenBehindOther(const glm::vec3& point, const glm::vec3& eye, const GameObject& own, uint32_t layers) {
    RaycastHit hit;
    if (!Physics::Linecast(eye, point, hit, layers, QueryTriggers::Ignore) || !hit.gameObject) return false;
    const Transform* whole = &own.transform();
    for (const Transform* t = whole; t; t = t->parent())
        if (t->gameObject().GetComponent<Collider>()) {
            whole = t;
            break;
        }
    return !hit.gameObject->transform().IsChildOf(*whole);
}

// A point of a light, a source or a flare is hidden by the same things.
bool HiddenPoint(const glm::vec3& point, const glm::vec3& eye, uint32_t layers) {
    return Physics::Linecast(eye, point, layers, QueryTriggers::Ignore);
}

int ActiveTerrainCount() {
    int n = 0;
    for (Terrain* t : FindObjectsOfType<Terrain>())
        if (t->isActiveAndEnabled()) ++n;
    return n;
}
}  // namespace

void Vant_DynamicOcclusionSystem::OnStillMoved(Transform&) {
    if (Vant_DynamicOcclusionSystem* system = _Instance.Get()) system->stillMoved_ = true;
}

void Vant_DynamicOcclusionSystem::Awake() {
    Transform::SetMoveHook(Transform::kWatchOcclusion, &Vant_DynamicOcclusionSystem::OnStillMoved);
    Vant_DynamicOcclusionSystem* running = _Instance.Get();
    if (running && running != this) {
        // One system per run: the one that came first keeps its lists and its sequences. Each new
        // drive's scene brings its own, so this is the ordinary case, not an error.
        Log::Info(
            "Vant_DynamicOcclusionSystem on \"{}\": a system already runs on \"{}\"; this one stays off",
            gameObject().name, running->gameObject().name);
        refused_ = true;
        SetEnabled(false);
        return;
    }
    _Instance = this;
    // Registered once for the component's lifetime, so one load gives exactly one restart.
    SceneManager::sceneLoaded.Add(this, &Vant_DynamicOcclusionSystem::OnSceneLoaded);
    listening_ = true;
    Transform* root = &transform();
    while (root->parent()) root = root->parent();
    DontDestroyOnLoad(root->gameObject());
}

void Vant_DynamicOcclusionSystem::OnEnable() {
    if (!refused_) Restart();
}
void Vant_DynamicOcclusionSystem::Start() {
    if (!refused_) Restart();
}

void Vant_DynamicOcclusionSystem::OnDestroy() {
    if (listening_) SceneManager::sceneLoaded.Remove(this, &Vant_DynamicOcclusionSystem::OnSceneLoaded);
    listening_ = false;
    if (_Instance.Get() == this) _Instance = nullptr;
}

void Vant_DynamicOcclusionSystem::OnSceneLoaded(Scene, LoadSceneMode) {
    if (isActiveAndEnabled()) Restart();
}

Camera* Vant_DynamicOcclusionSystem::Cam() {
    // A missing or destroyed camera is taken again from the scene; none yet means no pass.
    if (!cam.Get()) cam = Camera::main();
    return cam.Get();
}

void Vant_DynamicOcclusionSystem::Restart() {
    if (refused_) return;
    ++restarts;
    const auto began = std::chrono::steady_clock::now();
    StopCoroutine(pass_);
    StopCoroutine(fps_);
    // The objects this system switched off come back first: the tag search sees active objects
    // only, and a far object must not stay off for good because a map loaded meanwhile.
    RestoreFarObjects();
    ClearRenderersList();
    UpdateRenderersList();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();

    const bool wasSet = cam.Get() != nullptr;
    if (Camera* c = Cam(); c && wasSet) {
        distances.assign(Camera::kLayerCount, 0.0f);
        c->layerCullDistances = distances;
    }
    Time::SetTargetFrameRate(60);
    originalQualitySettings = QualitySettings::GetQualityLevel();
    currentQuality = QualitySettings::GetQualityLevel();
    pass_ = StartCoroutine(IROcclusionPass());
    fps_ = StartCoroutine(FPS());
}

void Vant_DynamicOcclusionSystem::ClearRenderersList() {
    terrains.clear();
    gObjectsForDisable.clear();
    farOff_.clear();
    farPlace_.clear();
    farStill_.clear();
    rendererCentre_.clear();
    rendererStill_.clear();
    gObjectsFiltered.clear();
    gRenderersFiltered.clear();
    aSourcesFiltered.clear();
    rLightsFiltered.clear();
    rFlaresFiltered.clear();
}

void Vant_DynamicOcclusionSystem::UpdateRenderersList() {
    auto collect = [this](const std::vector<std::string>& list, const char* field,
                          std::vector<Ref<GameObject>>& into) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].empty()) {
                Log::Error("Vant_DynamicOcclusionSystem on \"{}\": {}[{}] is an empty tag; skipped",
                           gameObject().name, field, i);
                continue;
            }
            for (GameObject* g : GameObject::FindGameObjectsWithTag(list[i])) into.push_back(g);
        }
    };
    collect(tags, "tags", gObjectsFiltered);
    collect(tagsForDisableGO, "tagsForDisableGO", gObjectsForDisable);
    farOff_.assign(gObjectsForDisable.size(), 0);
    for (const Ref<GameObject>& ref : gObjectsFiltered) {
        GameObject* g = ref.Get();
        if (!g) continue;
        if (renderersOcclusion)
            if (Renderer* r = g->GetComponent<Renderer>(); r && !r->isPartOfStaticBatch())
                gRenderersFiltered.push_back(r);
        if (flaresOcclusion)
            if (LensFlare* f = g->GetComponent<LensFlare>()) rFlaresFiltered.push_back(f);
        if (audioSourceOcclusion)
            if (AudioSource* a = g->GetComponent<AudioSource>(); a && a->spatialBlend == 1.0f)
                aSourcesFiltered.push_back(a);
        if (lightsOcclusion)
            if (Light* l = g->GetComponent<Light>(); l && l->type != LightType::Directional)
                rLightsFiltered.push_back(l);
    }
    CacheStillPlaces();
}

void Vant_DynamicOcclusionSystem::CacheStillPlaces() {
    // A static object does not move by itself; should something move it anyway, its transform's
    // watch brings it back here.
    rendererCentre_.resize(gRenderersFiltered.size());
    rendererStill_.resize(gRenderersFiltered.size());
    for (size_t i = 0; i < gRenderersFiltered.size(); ++i) {
        Renderer* r = gRenderersFiltered[i].Get();
        rendererStill_[i] = r && r->gameObject().isStatic ? kStillUnset : 0;
        if (!rendererStill_[i]) continue;
        rendererCentre_[i] = r->bounds().center;
        r->transform().Watch(Transform::kWatchOcclusion);
    }
    farPlace_.resize(gObjectsForDisable.size());
    farStill_.resize(gObjectsForDisable.size());
    for (size_t i = 0; i < gObjectsForDisable.size(); ++i) {
        GameObject* g = gObjectsForDisable[i].Get();
        farStill_[i] = g && g->isStatic;
        if (!farStill_[i]) continue;
        farPlace_[i] = g->transform().position();
        g->transform().Watch(Transform::kWatchOcclusion);
    }
    stillMoved_ = false;
}

void Vant_DynamicOcclusionSystem::SetVisibleRenderer(Renderer& renderer, bool visible) const {
    if (QualitySettings::shadowCascades() <= 1 || !SystemInfo::supportsShadows || fastMethod) {
        renderer.SetEnabled(visible);
        return;
    }
    renderer.SetEnabled(true);
    renderer.receiveShadows = visible;
    renderer.shadowCastingMode = visible ? ShadowCastingMode::On : ShadowCastingMode::ShadowsOnly;
}

bool Vant_DynamicOcclusionSystem::GetVisibleRenderer(const Renderer& renderer) const {
    if (fastMethod) return renderer.enabled();
    return renderer.receiveShadows && renderer.shadowCastingMode != ShadowCastingMode::Off &&
           renderer.shadowCastingMode != ShadowCastingMode::ShadowsOnly;
}

void Vant_DynamicOcclusionSystem::OcclusionPass() {
    const auto began = std::chrono::steady_clock::now();
    Camera* c = Cam();
    if (c && enabled()) {
        // Lists filled or emptied from outside get their places here.
        if (stillMoved_ || rendererStill_.size() != gRenderersFiltered.size() ||
            farStill_.size() != gObjectsForDisable.size())
            CacheStillPlaces();
        farOff_.resize(gObjectsForDisable.size(), 0);
        const glm::vec3 eye = c->transform().position();
        const uint32_t occluders = OccluderLayers();
        if (!gObjectsFiltered.empty()) {
            const float reach = c->farClipPlane * 0.5f;
            bool dead = false;
            for (size_t i = 0; i < gObjectsForDisable.size(); ++i) {
                GameObject* g = gObjectsForDisable[i].Get();
                if (!g) {
                    dead = true;
                    continue;
                }
                const glm::vec3 p = farStill_[i] ? farPlace_[i] : g->transform().position();
                const bool near = Vant_ClassExtensions::GetDistanceFast(eye, p) <= reach;
                g->SetActive(near);
                farOff_[i] = !near;
            }
            // One order-keeping compaction, the places and switch-off marks following their objects.
            if (dead) CompactWith(gObjectsForDisable, farPlace_, farStill_, &farOff_);
        }
        if (!gRenderersFiltered.empty()) {
            // The camera is taken once; each renderer then costs one projection of its centre.
            const Camera::ViewportMap view = c->ViewportMapping();
            bool dead = false;
            // A still renderer whose state this system set and which keeps it is not touched again,
            // except in a rolling share of the list each pass, which sets the state anyway (should
            // something else have changed it meanwhile).
            const size_t n = gRenderersFiltered.size();
            const size_t share = n / 32 + 1;
            if (reassertFrom_ >= n) reassertFrom_ = 0;
            const size_t reassertTo = reassertFrom_ + share;
            for (size_t i = 0; i < n; ++i) {
                Renderer* r = gRenderersFiltered[i].Get();
                if (!r) {
                    dead = true;
                    continue;
                }
                const char mark = rendererStill_[i];
                const glm::vec3 centre = mark ? rendererCentre_[i] : r->bounds().center;
                const glm::vec3 v = view.Map(centre);
                // The cheap view test first: only what is on screen pays for a line test.
                bool visible = v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
                if (visible && hideBehind)
                    visible = !HiddenBehindOther(centre, eye, r->gameObject(), occluders);
                const char now = visible ? kStillShown : kStillHidden;
                if (mark == now && (i < reassertFrom_ || i >= reassertTo)) continue;
                SetVisibleRenderer(*r, visible);
                if (mark) rendererStill_[i] = now;
            }
            reassertFrom_ = reassertTo;
            if (dead) CompactWith(gRenderersFiltered, rendererCentre_, rendererStill_);
        }
        for (const Ref<AudioSource>& ref : aSourcesFiltered) {
            AudioSource* a = ref.Get();
            if (!a) continue;
            const glm::vec3 p = a->transform().position();
            const float d = Vant_ClassExtensions::GetDistanceFast(eye, p);
            const bool on = d < 2 * a->maxDistance;
            a->SetEnabled(on);
            if (on) a->priority = HiddenPoint(p, eye, occluders) ? 255 : int(std::clamp(d, 0.0f, 255.0f));
        }
        Compact(aSourcesFiltered);
        for (const Ref<Light>& ref : rLightsFiltered) {
            Light* l = ref.Get();
            if (!l) continue;
            const glm::vec3 p = l->transform().position();
            if (HiddenPoint(p, eye, occluders))
                l->renderMode = LightRenderMode::ForceVertex;
            else
                l->renderMode = Vant_ClassExtensions::IsVisibleFromViewport(p, *c)
                                    ? LightRenderMode::Auto
                                    : LightRenderMode::ForceVertex;
        }
        Compact(rLightsFiltered);
        for (const Ref<LensFlare>& ref : rFlaresFiltered) {
            LensFlare* f = ref.Get();
            if (!f) continue;
            const glm::vec3 p = f->transform().position();
            f->SetEnabled(Vant_ClassExtensions::IsVisibleFromViewport(p, *c) &&
                          !HiddenPoint(p, eye, occluders));
        }
        Compact(rFlaresFiltered);
    }
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    if (FrameProfile::enabled) FrameProfile::occlusionMs += ms;
    if (debug.Get()) UpdateText();
}

Routine Vant_DynamicOcclusionSystem::IROcclusionPass() {
    while (true) {
        OcclusionPass();
        // At the lowest level the pass runs once a game-second, at any other every frame.
        if (currentQuality == 0)
            co_await Wait(1.0f);
        else
            co_await NextFrame();
    }
}

Routine Vant_DynamicOcclusionSystem::FPS() {
    while (true) {
        // The rate is measured on the wall clock: frames that step a fixed time (headless) would
        // otherwise always seem to come at 60 a second.
        const uint64_t frames = Time::frameCount();
        const double real = Time::wallTimeSinceStartup();
        co_await Wait(1.0f);
        CheckFrameRate(Time::frameCount() - frames, Time::wallTimeSinceStartup() - real);
    }
}

void Vant_DynamicOcclusionSystem::CheckFrameRate(uint64_t frames, double realSeconds) {
    // No real time passed (a stopped clock): no rate to judge by.
    if (realSeconds > 0) {
        FramesPerSec = int(std::nearbyint(double(frames) / realSeconds));
        if (autoQuality && (FramesPerSec < minimalFPS || FramesPerSec > maximalFPS)) CalculateQuality();
    }
    currentQuality = QualitySettings::GetQualityLevel();
}

void Vant_DynamicOcclusionSystem::CalculateQuality() {
    if (FramesPerSec == lastFPS || !autoQuality) return;
    lastFPS = FramesPerSec;
    const int n = std::max(1, QualitySettings::count());
    if (currentQuality > 0 && FramesPerSec < minimalFPS)
        QualitySettings::DecreaseLevel(false);
    else if (currentQuality < n && FramesPerSec > maximalFPS)
        QualitySettings::IncreaseLevel(false);
    // currentQuality still holds the level from before the step.
    if (Camera* c = Cam()) c->farClipPlane = float(3000 / n - currentQuality);
    Shader::SetGlobalMaximumLOD(currentQuality * 100 + 100);
    const int q = terrainQuality ? currentQuality : originalQualitySettings;
    if (q != lastQuality) {
        lastQuality = q;
        for (Terrain* t : FindObjectsOfType<Terrain>())
            if (t->isActiveAndEnabled()) SetTerrainQuality(*t, q);
    }
}

Vant_DynamicOcclusionSystem::TerrainSettings Vant_DynamicOcclusionSystem::TerrainSettingsFor(
    int quality, int levels, int engineLevel, int activeTerrains, float farPlane) const {
    TerrainSettings s;
    const int n = std::max(1, levels);
    s.heightmapPixelError = float(5 * n - quality);
    s.basemapDistance = farPlane * 0.5f;
    s.detailObjectDensity = engineLevel != 0 ? 1.0f : (activeTerrains == 1 ? 1.0f : 0.0f);
    s.detailObjectDistance = float(std::clamp(lastFPS + 30, 30, 90));
    s.treeDistance = 2 * s.detailObjectDistance;
    s.treeBillboardDistance = s.detailObjectDistance;
    s.treeMaximumFullLODCount = 50 / n - quality;
    s.castShadows = !fastMethod && engineLevel != 0;
    s.heightmapMaximumLOD = currentQuality == 0 ? 1 : 0;
    return s;
}

void Vant_DynamicOcclusionSystem::SetTerrainQuality(Terrain& terrain, int quality) {
    Camera* c = Cam();
    terrainSettings =
        TerrainSettingsFor(quality, QualitySettings::count(), QualitySettings::GetQualityLevel(),
                           ActiveTerrainCount(), c ? c->farClipPlane : 0.0f);
    const TerrainSettings& s = terrainSettings;
    terrain.heightmapPixelError = s.heightmapPixelError;
    terrain.basemapDistance = s.basemapDistance;
    terrain.detailObjectDensity = s.detailObjectDensity;
    terrain.detailObjectDistance = s.detailObjectDistance;
    terrain.treeDistance = s.treeDistance;
    terrain.treeBillboardDistance = s.treeBillboardDistance;
    terrain.treeMaximumFullLODCount = s.treeMaximumFullLODCount;
    terrain.castShadows = s.castShadows;
    terrain.heightmapMaximumLOD = s.heightmapMaximumLOD;
}

void Vant_DynamicOcclusionSystem::FastConfiguration() {
    renderersOcclusion = !FindObjectsOfType<Renderer>().empty();
    lightsOcclusion = !FindObjectsOfType<Light>().empty();
    audioSourceOcclusion = !FindObjectsOfType<AudioSource>().empty();
    flaresOcclusion = !FindObjectsOfType<LensFlare>().empty();
}

void Vant_DynamicOcclusionSystem::RestoreFarObjects() {
    for (size_t i = 0; i < gObjectsForDisable.size() && i < farOff_.size(); ++i)
        if (GameObject* g = gObjectsForDisable[i].Get(); g && farOff_[i]) g->SetActive(true);
    farOff_.assign(gObjectsForDisable.size(), 0);
}

void Vant_DynamicOcclusionSystem::OnDisable() {
    if (refused_) return;
    for (const Ref<Renderer>& ref : gRenderersFiltered)
        if (Renderer* r = ref.Get()) {
            r->gameObject().SetActive(true);
            SetVisibleRenderer(*r, true);
        }
    for (const Ref<Light>& ref : rLightsFiltered)
        if (Light* l = ref.Get()) {
            l->gameObject().SetActive(true);
            l->SetEnabled(true);
        }
    for (const Ref<AudioSource>& ref : aSourcesFiltered)
        if (AudioSource* a = ref.Get()) a->SetEnabled(true);
    for (const Ref<LensFlare>& ref : rFlaresFiltered)
        if (LensFlare* f = ref.Get()) f->SetEnabled(true);
    RestoreFarObjects();
    StopCoroutine(pass_);
    StopCoroutine(fps_);
}

void Vant_DynamicOcclusionSystem::UpdateText() {
    Text* label = debug.Get();
    if (!label) return;
    const std::vector<std::string>& names = QualitySettings::names();
    const int level = QualitySettings::GetQualityLevel();
    const std::string name = level >= 0 && level < int(names.size()) ? names[level] : std::string();
    const size_t objects = gObjectsFiltered.size();
    label->text = fmt::format(
        "[Current Quality: {}] [to: {} FPS][Latency: {} ms]\n[Renderers: {} of {}]\n[GObjects: {} and {}]\n"
        "[AudioSources: {} of {}]\n[Lights: {} of {}]\n[LensFlares: {} of {}]\n[Terrains: {} of {}]",
        name, FramesPerSec, ms, gRenderersFiltered.size(), objects, objects, gObjectsForDisable.size(),
        aSourcesFiltered.size(), objects, rLightsFiltered.size(), objects, rFlaresFiltered.size(), objects,
        terrains.size(), ActiveTerrainCount());
}
