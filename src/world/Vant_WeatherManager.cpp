/*
 * Sets the sky and the lamp flag from a stored preset and runs the rain that one preset asks for.
 * ApplyPreset does its work once, whether Start or a street lamp calls it first. The sunset preset
 * raises the flags that Update watches; Update then calls SetRainy until a bus exists, and
 * afterwards counts the rain's duration down. Thunder runs on its own chain of delayed calls.
 * LateUpdate passes the flash and the wetness on to the sky each frame.
 */
#include "world/Vant_WeatherManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/vehicle/VehicleController.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>

using namespace trayek;

trayek::Static<Ref<Vant_WeatherManager>> Vant_WeatherManager::Instance;
trayek::Static<bool> Vant_WeatherManager::SLight = false;

// SLight is meant to outlive scenes; a fresh engine (a new run) starts with it off.
REGISTER_COMPONENT(Vant_WeatherManager, Component)
    .Field("sky", &Vant_WeatherManager::sky)
    .Field("rainDurationMin", &Vant_WeatherManager::rainDurationMin)
    .Field("rainDurationMax", &Vant_WeatherManager::rainDurationMax)
    .Field("sunnyTransitionDuration", &Vant_WeatherManager::sunnyTransitionDuration)
    .Field("rainAmbientColor", &Vant_WeatherManager::rainAmbientColor)
    .Field("rainTemplate", &Vant_WeatherManager::rainTemplate)
    .Field("rainWindow", &Vant_WeatherManager::rainWindow)
    .Field("canRain", &Vant_WeatherManager::canRain)
    .Operation("check", &Vant_WeatherManager::check)
    .Operation("SetCloudy", &Vant_WeatherManager::SetCloudy)
    .Operation("SetRainy", &Vant_WeatherManager::SetRainy)
    .Operation("SetThunder", &Vant_WeatherManager::SetThunder);

void Vant_WeatherManager::Awake() {
    // Set here rather than in Start, so a street lamp that starts before the manager can already
    // find it.
    Instance = Ref<Vant_WeatherManager>(this);
    anim = Ref<Animator>(GetComponent<Animator>());
}

void Vant_WeatherManager::OnDestroy() {
    // If another manager has since taken over Instance, its reference is left in place.
    if (Instance.Get() == this) Instance.Reset();
}

void Vant_WeatherManager::Start() {
    ApplyPreset();
    startFrame = Time::frameCount();
}

void Vant_WeatherManager::ApplyPreset() {
    if (presetApplied) return;
    // Set before the work, so when a lamp has already applied the preset, the call from Start does
    // not draw a second random hour.
    presetApplied = true;
    if (!sky) sky = Sky::Instance;
    // The pool is made here, ahead of the Spawn in SetRainy.
    if (GameObject* prefab = rainTemplate.Get()) Vant_ObjectPool::CreatePool(*prefab);
    // A text that matches none of the branches leaves the sky's settings and the lamp flag as they
    // are.
    std::string preset = PlayerPrefs::GetString(SELECTED_WHEATHER_CUSTOM);
    Sky* s = sky.Get();
    if (preset == "autoWheather") {
        if (s) s->hour = float(Random::Range(0, 24));
        // Has to follow the draw above, since it works out the lamp flag from the sky's hour.
        check();
    } else if (preset == "dayWheather") {
        if (s) {
            s->hour = 12;
            s->rayleighMultiplier = 1;
        }
        // Outside the sky test, so the lamps follow the preset even without a sky.
        SLight = false;
    } else if (preset == "nightWheather") {
        if (s) {
            s->hour = 0;
            s->rayleighMultiplier = 1;
        }
        SLight = true;
    } else if (preset == "sunsetWheather") {
        if (s) {
            s->hour = 10;
            s->dayLightIntensity = 0.4f;
            s->dayShadowStrength = 0.7f;
            s->cloudSize = s->cloudOpacity = s->cloudCoverage = s->cloudAttenuation = 1;
        }
        Color grey(0.5f, 0.5f, 0.5f, 1);
        // All three keys are alike, which makes both gradients one flat grey.
        colorKey.assign(3, GradientColorKey{grey, 0});
        alphaKey.assign(3, GradientAlphaKey{1, 0});
        if (s) {
            s->daySkyColor.SetKeys(colorKey, alphaKey);
            s->dayCloudColor.SetKeys(colorKey, alphaKey);
        }
        // Update ignores rain requests while Cloudy is false, so this flag is needed besides the
        // two that SetCloudy raises.
        Cloudy = true;
        SetCloudy();
    }
}

void Vant_WeatherManager::check() {
    Sky* s = sky.Get();
    if (!s) return;
    // Lamps are off above 6 and up to 19: hour 6 gives on, 7 and 19 give off, 20 gives on.
    SLight = !(s->hour > 6 && s->hour <= 19);
}

void Vant_WeatherManager::SetCloudy() {
    IsRaining = true;
    isCalculate = true;
    // The method is given by name, so renaming SetThunder means changing this text too.
    Invoke("SetThunder", float(Random::Range(5, 10)));
}

void Vant_WeatherManager::Update() {
    // A rain requested before the first frame starts in the next one.
    if (!Cloudy || Time::frameCount() == startFrame) return;
    // isCalculate marks a rain that is asked for but not yet started; once SetRainy clears it, the
    // other branch counts down.
    if (isCalculate && IsRaining) {
        SetRainy();
    } else if (IsRaining && rainDuration > 0) {
        rainDuration = std::max(0.0f, rainDuration - Time::deltaTime());
    }
}

void Vant_WeatherManager::SetRainy() {
    // Without the player's bus there is nothing to rain on yet: try again next frame.
    VehicleController* bus = Vant_BusElementAssistant::Vehicle();
    if (!bus) {
        // Update may come back here every frame until there is a bus, so the line is logged just
        // once.
        if (!loggedNoBus) Log::Info("Vant_WeatherManager: no player bus yet, the rain waits for it");
        loggedNoBus = true;
        isCalculate = true;
        return;
    }
    // Cleared so that Update does not start the sound and spawn the rain again in the next frame.
    isCalculate = false;
    AudioManager::Play("Rain");
    GameObject* prefab = rainTemplate.Get();
    const Vant_RainParticleController* proto =
        prefab ? prefab->GetComponent<Vant_RainParticleController>() : nullptr;
    // Rain is spawned only from a template that has the controller; one without it logs an error,
    // and an unset one is passed over quietly. The overlay, duration and frame rate below are set
    // in all three cases.
    if (proto) {
        rain = Ref<Vant_RainParticleController>(
            Vant_ObjectPool::Spawn(*proto, glm::vec3(0, 10, 5.5f), &bus->transform()));
        if (Vant_RainParticleController* r = rain.Get()) r->transform().SetRotation(Mathf::Identity);
    } else if (rainTemplate.IsSet()) {
        Log::Error("Vant_WeatherManager on \"{}\": rain template \"{}\" has no Vant_RainParticleController",
                   gameObject().name, rainTemplate.name);
    }
    // The windscreen overlay belongs to the bus, which lives in another scene than the map.
    if (!rainWindow)
        if (Transform* w = bus->transform().Find("Rain Window"))
            rainWindow = Ref<GameObject>(&w->gameObject());
    if (GameObject* w = rainWindow.Get()) w->SetActive(true);
    rainDuration = float(Random::Range(rainDurationMin, rainDurationMax));
    Time::SetTargetFrameRate(60);
}

void Vant_WeatherManager::SetThunder() {
    // Each thunder books the next one, so after the first call from SetCloudy they go on by
    // themselves.
    Invoke("SetThunder", float(Random::Range(15, 20)));
    if (Animator* a = anim.Get()) a->Play("Thunder", 0, 0.1f);
    AudioManager::Play("Thunder");
}

void Vant_WeatherManager::LateUpdate() {
    // The sky shows the lightning while the flash state plays, and the ground darkens with rain.
    Sky* s = sky.Get();
    if (!s) return;
    // Starts from 0 each frame, so the sky's flash goes out once the state is no longer playing.
    float flash = 0;
    if (Animator* a = anim.Get()) {
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        // At t = 0.1 the first stroke gives 0.6, from 0.25 to 0.35 it is dark, and at 0.45 the
        // echo gives 0.3.
        if (info.IsName("Thunder")) {
            float t = info.normalizedTime;
            // Two strokes: a bright one, then a weaker echo.
            if (t < 0.25f)
                flash = 1.0f - t / 0.25f;
            else if (t > 0.35f && t < 0.55f)
                flash = 0.6f * (1.0f - (t - 0.35f) / 0.2f);
        }
    }
    s->flash = flash;
    // The share of the emission limit now in use: a rate of 300 with a limit of 1000 gives 0.3. It
    // is 0 without active rain, and the floor of 1 avoids dividing by zero.
    float wet = 0;
    if (Vant_RainParticleController* r = rain.Get(); r && r->gameObject().activeInHierarchy())
        wet = std::clamp(r->emissionRate / std::max(r->emissionRateLimit, 1.0f), 0.0f, 1.0f);
    s->wetness = wet;
}
