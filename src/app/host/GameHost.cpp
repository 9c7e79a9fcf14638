#include "app/host/GameHost.h"

#include "app/backends/PixelImage.h"
#include "app/host/DemoHud.h"
#include "app/host/DemoScene.h"
#include "app/host/Trace.h"
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "flow/AndroidBackButtonHandler.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "performance/Vant_DynamicOcclusionSystem.h"
#include "performance/Vant_MiscManager.h"
#include "platform/data/Content.h"
#include "platform/engine/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/render/Texture.h"
#include "platform/services/LocalServices.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetInput.h"
#include "ui/Vant_GestureManager.h"
#include "ui/Vant_HudBusLink.h"
#include "world/Vant_ForcedReset.h"
#include "world/Vant_RoatateCamera.h"
#include "world/Vant_WeatherManager.h"

#include <cstdlib>
#include <filesystem>

namespace trayek {

GameHost::GameHost(AppOptions options) : options_(std::move(options)) {
    // The content folder is read from the environment by every engine, so set it first.
    if (!options_.contentDir.empty()) setenv("TRAYEK_CONTENT", options_.contentDir.c_str(), 1);
    engine_ = std::make_unique<Engine>(options_.seed);
    if (!options_.contentDir.empty()) Content::SetDir(options_.contentDir);
}

GameHost::~GameHost() {
    if (Trace::IsOpen()) Trace::Close();
    SceneManager::SetLoader(nullptr);
    engine_.reset();
    StoreDatabase::Close();
}

namespace {
// The content's pictures decoded for the behaviours that test pixels (button hit masks).
bool ReadContentPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                        std::string& error) {
    PixelImage picture;
    if (!PixelImage::ReadPng(Content::Path(path), picture, error)) return false;
    width = picture.width;
    height = picture.height;
    rgba = std::move(picture.rgba);
    return true;
}
}  // namespace

bool GameHost::Start(std::string& error) {
    Texture::SetPixelReader(&ReadContentPicture);
    // Mistakes in what was asked for come first, before anything is written.
    if (!options_.scriptFile.empty()) {
        if (!InputScript::Load(options_.scriptFile, script_, error)) return false;
        hasScript_ = true;
    }
    ConfigureGame();
    DemoScene::Register();

    auto isContentScene = [&](const std::string& name) {
        return Content::IsSafeName(name) && GameSceneLoader().CanLoad(name) &&
               Content::FileExists("scenes/" + name + ".json");
    };
    if (!options_.scene.empty()) {
        if (options_.scene != DemoScene::kName && !isContentScene(options_.scene)) {
            error = fmt::format("scene \"{}\" is not in the content (no {}) and is not the built-in \"{}\"",
                                options_.scene, Content::DisplayPath("scenes/" + options_.scene + ".json"),
                                DemoScene::kName);
            return false;
        }
        startScene_ = options_.scene;
    } else if (options_.demo && isContentScene(kDemoDriveScene)) {
        // The demo drive: the driving scene, whose map manager loads the start city; the autopilot
        // takes the wheel once the bus is there.
        startScene_ = kDemoDriveScene;
        autopilotWanted_ = true;
    } else if (options_.demo) {
        startScene_ = DemoScene::kName;
    } else if (isContentScene(SceneManager::BuildList().front())) {
        startScene_ = SceneManager::BuildList().front();
    } else {
        // No silent stand-in: a game without its start scene is a broken install.
        const std::string& front = SceneManager::BuildList().front();
        error = fmt::format("the start scene \"{}\" is not in the content (no {})", front,
                            Content::DisplayPath("scenes/" + front + ".json"));
        return false;
    }

    const std::filesystem::path store = options_.profileDir.empty()
                                            ? StoreDatabase::DefaultPath()
                                            : std::filesystem::path(options_.profileDir) / "profile.db";
    if (!options_.traceFile.empty()) {
        // Opening the trace truncates its file: never the store (or its journal) it would destroy.
        std::error_code ec;
        const auto trace = std::filesystem::weakly_canonical(options_.traceFile, ec);
        const auto db = std::filesystem::weakly_canonical(store, ec);
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            if (trace == std::filesystem::path(db.string() + suffix)) {
                error = fmt::format("trace file \"{}\" is the profile's store; name another file",
                                    options_.traceFile);
                return false;
            }
    }
    if (!options_.traceFile.empty() && !Trace::Open(options_.traceFile)) {
        error = fmt::format("trace file \"{}\" cannot be written", options_.traceFile);
        return false;
    }

    if (!options_.profileDir.empty()) {
        profileDir_ = options_.profileDir;
        StoreDatabase::OpenFile(store);
    } else {
        profileDir_ = StoreDatabase::DefaultPath().parent_path();
        StoreDatabase::EnsureOpen();
    }
    if (options_.offline) ServiceSettings::SetReachable(false);
    if (options_.referrer) ServiceSettings::SetReferrer(options_.referrer);
    if (!options_.weather.empty())
        PlayerPrefs::SetString(Vant_WeatherManager::SELECTED_WHEATHER_CUSTOM, options_.weather);
    if (options_.hour) {
        // The lamps read their flag as they start; the hour itself waits for the map's weather.
        Vant_WeatherManager::SLight = !(*options_.hour > 6 && *options_.hour <= 19);
        pendingHour_ = options_.hour;
    }
    mapper_.SetBindings(
        InputBindings::Load(Content::Path("settings/bindings.json"), profileDir_ / "bindings.json"));

    SceneManager::sceneLoaded.Add(
        Delegate<Scene, LoadSceneMode>::Bind(this, 1, [this](Scene s, LoadSceneMode) {
            if (s.name() == startScene_) startSceneLoaded_ = true;
            driver_.Invalidate();
        }));
    SceneManager::sceneUnloaded.Add(Delegate<Scene>::Bind(this, 2, [this](Scene) { driver_.Invalidate(); }));
    SceneManager::LoadScene(startScene_);
    return true;
}

void GameHost::ApplyStep(const InputScriptStep& step) {
    switch (step.kind) {
        case InputScriptStep::Kind::Control:
            mapper_.SetScripted(step.control, step.value);
            break;
        case InputScriptStep::Kind::Key:
            mapper_.Tap(step.input);
            break;
        case InputScriptStep::Kind::Click:
            Click(step.target, fmt::format("Script step {}", step.index));
            break;
        case InputScriptStep::Kind::Quit:
            quit_ = true;
            break;
    }
}

bool GameHost::Click(const std::string& target, const std::string& who) {
    // "#doorButton" is the id a scene or template file gave the object; "DoorButton" its name.
    const bool byId = !target.empty() && target[0] == '#';
    const std::string name = byId ? target.substr(1) : target;
    GameObject* g = byId ? GameObject::FindById(name) : GameObject::Find(name);
    if (!g) {
        Log::Error("{}: no active object {}\"{}\" to click", who, byId ? "with id " : "", name);
        return false;
    }
    auto* widget = g->GetComponent<Selectable>();
    if (!widget) {
        Log::Error("{}: object \"{}\" has no button or other widget to click", who, name);
        return false;
    }
    if (!widget->IsUsable()) Log::Info("{}: \"{}\" cannot be used now; the click does nothing", who, name);
    widget->Click();
    return true;
}

// --quality holds the game's setting and the engine's level (the adaptive step stays off), and
// --debug turns on the driving scene's debug rays and frame-rate label, whenever those exist.
void GameHost::ApplyQualityAndDebug() {
    if (options_.quality) {
        if (!qualityApplied_) {
            Vant_EasySaveManager::SetQuality(*options_.quality);
            QualitySettings::SetQualityLevel(*options_.quality);
            qualityApplied_ = true;
        }
        if (Vant_DynamicOcclusionSystem* occlusion = Vant_DynamicOcclusionSystem::_Instance.Get())
            occlusion->autoQuality = false;
    }
    if (options_.debug)
        if (Vant_MiscManager* misc = Vant_MiscManager::_Instance.Get()) {
            misc->isDebug = true;
            misc->isFPS = true;
        }
}

namespace {

// The frame's input with this frame's press of Submit and/or Back taken out (held keys stay held).
InputState WithoutPresses(const InputState& in, bool submit, bool back) {
    std::array<float, kInputControlCount> before{}, now{};
    for (int i = 0; i < kInputControlCount; ++i) {
        auto c = static_cast<InputControl>(i);
        const bool wasHeld = (in.Held(c) && !in.Pressed(c)) || in.Released(c);
        before[size_t(i)] = wasHeld ? 1.0f : 0.0f;
        now[size_t(i)] = in.Axis(c);
        if ((submit && c == InputControl::Submit) || (back && c == InputControl::Back))
            now[size_t(i)] = before[size_t(i)];
    }
    InputState out;
    out.Advance(before);
    out.Advance(now);
    return out;
}

}  // namespace

void GameHost::BeginFrame(double runTime) {
    ApplyQualityAndDebug();
    if (hasScript_) script_.TakeDue(runTime, [this](const InputScriptStep& s) { ApplyStep(s); });
    if (autopilotWanted_ && !autopilotEngaged_) {
        // Headless, the run ends with the first trip; in a window the autopilot drives on.
        Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
        if (bus && bus->gameObject().activeInHierarchy())
            if (BusAutopilot* pilot = BusAutopilot::Engage(options_.demoQuitsAfterTrip)) {
                // The demo starts where its first trip serves the most stops and drives on
                // through empty tanks, trip after trip.
                pilot->startAfterTerminal = true;
                pilot->buysEmergencyFuel = true;
                autopilotEngaged_ = true;
            }
    }
    if (pendingHour_) {
        Sky* sky = Sky::Instance.Get();
        Vant_WeatherManager* weather = Vant_WeatherManager::Instance.Get();
        if (sky && (!weather || weather->PresetApplied())) {
            sky->hour = *pendingHour_;
            pendingHour_.reset();
        }
    }
    mapper_.Update(input_);
    // Space and the pad's A are the handbrake as well as the press of a panel's button, and the
    // pad's B is the horn as well as the back button. In the drive, such a press is the bus's: it
    // does not press the button of a panel that leaves the driving keys to the bus (the traffic
    // offer's "Watch ad", a lesson), nor the screen's back button (Pause). Enter, Esc and the
    // pad's Back still do.
    Vant_HudBusLink* hudLink = Vant_HudBusLink::Instance.Get();
    const bool driving = hudLink && hudLink->isActiveAndEnabled();
    const bool drivingHorn = driving && input_.Pressed(InputControl::Horn);
    const bool drivingHandbrake = driving && input_.Pressed(InputControl::Handbrake);
    const FocusScope* listening = WidgetInput::KeyScope();
    const InputState* navigation = &input_;
    InputState panelKeys;
    if ((drivingHorn || drivingHandbrake) && listening && !listening->modal) {
        panelKeys = WithoutPresses(input_, drivingHandbrake, drivingHorn);
        navigation = &panelKeys;
    }
    // A dialog shown with the keyboard's focus takes the frame's keys first; while it is modal
    // the game sees only the controls that belong to no dialog.
    bool backTaken = false;
    bool modal = WidgetInput::Navigate(*navigation, &backTaken);
    // A back press no shown panel took goes to the screen's registered back button, once.
    if (input_.Pressed(InputControl::Back) && !backTaken && !drivingHorn)
        AndroidBackButtonHandler::BackKeyDown();
    std::array<float, kInputControlCount> values{};
    for (int i = 0; i < kInputControlCount; ++i) {
        auto c = static_cast<InputControl>(i);
        bool passes =
            c == InputControl::Pause || c == InputControl::Screenshot || c == InputControl::Fullscreen;
        if (!modal || passes) values[size_t(i)] = input_.Axis(c);
    }
    gameInput_.Advance(values);
    gameInput_.look = modal ? glm::vec2(0.0f) : input_.look;
    gameInput_.zoom = modal ? 0.0f : input_.zoom;
    // The player drives the game's bus, or the bus of the demo scene built in code.
    VehicleController* vehicle = nullptr;
    DrivingCamera* camera = nullptr;
    if (Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get()) {
        vehicle = bus->vehicle.Get();
        camera = bus->cam.Get();
    } else if (DemoHud* hud = DemoHud::Instance.Get()) {
        vehicle = hud->vehicle.Get();
        camera = hud->drivingCamera.Get();
    }
    driver_.Apply(gameInput_, vehicle, camera);
    // A drag over the view also turns the lobby's camera round its bus.
    Vant_GestureManager::Drag(gameInput_.look);
    // The HUD's cabin keys (door, lights, horns, pause...) get the same input.
    if (Vant_HudBusLink* link = Vant_HudBusLink::Instance.Get(); link && link->isActiveAndEnabled())
        link->ApplyInput(gameInput_);
    // The world's free-look cameras and the developer reset key.
    Vant_RoatateCamera::ApplyInputToAll(gameInput_);
    Vant_ForcedReset::ApplyInputToAll(gameInput_);
}

}  // namespace trayek
