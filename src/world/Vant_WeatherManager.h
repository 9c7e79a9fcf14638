#pragma once
// The map's weather: applies the preset the player chose in the lobby to the sky before the
// first frame, decides whether the street lamps burn, and for the rain preset starts rain above
// the player's bus, the windscreen overlay, the rain sound and recurring thunder.
#include "platform/anim/Animator.h"
#include "platform/data/TemplateRef.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/render/Gradient.h"
#include "platform/render/Sky.h"
#include "world/Vant_RainParticleController.h"

#include <string_view>
#include <vector>

class Vant_WeatherManager : public trayek::Component {
public:
    static constexpr std::string_view SELECTED_WHEATHER_CUSTOM = "SELECTED_WHEATHER_CUSTOM";
    static trayek::Static<trayek::Ref<Vant_WeatherManager>> Instance;
    // Street lamps on; kept across scenes, set again by the day, night and automatic presets.
    static trayek::Static<bool> SLight;

    trayek::Ref<trayek::Sky> sky;
    bool Cloudy = false;
    bool IsRaining = false;
    bool isCalculate = false;
    float rainDuration = 0;
    int rainDurationMin = 30;
    int rainDurationMax = 60;
    int sunnyTransitionDuration = 20;
    trayek::Color rainAmbientColor{0.2f, 0.2f, 0.2f, 1};
    trayek::TemplateRef rainTemplate;
    trayek::Ref<Vant_RainParticleController> rain;
    trayek::Ref<trayek::GameObject> rainWindow;
    bool canRain = false;
    trayek::Ref<trayek::Animator> anim;
    std::vector<trayek::GradientColorKey> colorKey;
    std::vector<trayek::GradientAlphaKey> alphaKey;

    void check();
    void SetCloudy();
    void SetRainy();
    void SetThunder();
    // Applies the stored preset once: before the manager's first frame, or earlier when a street
    // lamp starts first and needs the lamp flag.
    void ApplyPreset();
    bool PresetApplied() const { return presetApplied; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool presetApplied = false;
    bool loggedNoBus = false;
    uint64_t startFrame = 0;
};
