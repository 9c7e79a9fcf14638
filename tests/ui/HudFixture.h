#pragma once
// The driving HUD from its template (content/templates/Hud.json) in a small scene with the session
// hub and the player's bus from the core tests' bus template, nothing wired between them: the HUD
// finds the bus at run time. Like the game's own bus, this one has no indicator signs of its own. The bus
// floats with gravity off, so a velocity given to its body stays: that is how a test drives it at a set
// speed. Widgets are found by their objects' names and clicked where they are drawn on a 1280x720 screen.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/InputState.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetInput.h"
#include "support/TestSupport.h"
#include "ui/Vant_HudBusLink.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace ui_test {

// The core tests' bus template.
inline std::string ReadCoreBus() {
    const std::filesystem::path path =
        std::filesystem::path(TRAYEK_CONTENT_DIR).parent_path() / "tests" / "core" / "files" / "CoreBus.json";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens an empty store before the engine starts and closes it after the engine has gone, so the
// bus can store its drive when the scene goes away.
using test_support::MemoryStore;

inline const std::string kHudScene = R"({"format": 1, "objects": [
  {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
  {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"seinKiri": null, "seinKanan": null}}},
  {"id": "hud", "template": "Hud"}]})";

// The player's controls as the app would feed them: the held ones go down at the next frame and
// stay down until released.
struct Keys {
    trayek::InputState state;
    std::array<float, trayek::kInputControlCount> held{};
    void Hold(std::initializer_list<trayek::InputControl> controls) {
        held.fill(0);
        for (trayek::InputControl c : controls) held[static_cast<size_t>(c)] = 1;
    }
    void NextFrame() { state.Advance(held); }
};

struct HudTest : ::testing::Test {
    static constexpr float kDt = 0.02f;
    static constexpr float kWidth = 1280, kHeight = 720;

    MemoryStore store;
    trayek::Engine engine;
    trayek::SilentAudioBackend& audio = *trayek::AudioOutput::Silent();
    trayek::Scene scene = trayek::SceneManager::CreateScene("Driving");
    Vant_BusElementAssistant* bus = nullptr;
    Vant_UIManager* ui = nullptr;
    Keys keys;

    // Reads the scene and runs its first frame.
    void Load(const std::string& json = kHudScene) {
        trayek::TemplateLibrary::AddSource("CoreBus", ReadCoreBus());
        std::vector<std::string> errors;
        ASSERT_TRUE(trayek::SceneFile::LoadFromString(json, "hud test scene", scene, &errors))
            << ::testing::PrintToString(errors);
        bus = Vant_BusElementAssistant::_Instance.Get();
        ui = Vant_UIManager::Instance.Get();  // none while the scene keeps the HUD inactive
        ASSERT_NE(bus, nullptr);
        Step();
    }

    // Places the bus as a spawn point would.
    void Spawn() {
        Vant_BusElementAssistant::SpawnBus({0, 0, 0}, glm::quat(1, 0, 0, 0));
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            keys.NextFrame();
            // As the host does: the HUD's keys get the frame's input before the engine steps.
            if (Vant_HudBusLink* link = Vant_HudBusLink::Instance.Get(); link && link->isActiveAndEnabled())
                link->ApplyInput(keys.state);
            engine.Step(kDt);
        }
    }

    // The scene's object of that name, active or not.
    trayek::GameObject& Object(const std::string& name) const {
        trayek::GameObject* found = nullptr;
        trayek::Engine::Current().ForEachObject([&](trayek::GameObject& g) {
            if (!found && g.name == name && g.scene() == scene) found = &g;
        });
        EXPECT_NE(found, nullptr) << "the scene has no object " << name;
        return *found;
    }
    const std::string& Label(const std::string& name) const {
        static const std::string none = "<no label>";
        trayek::Text* t = Object(name).GetComponent<trayek::Text>();
        EXPECT_NE(t, nullptr) << name;
        return t ? t->text : none;
    }
    bool Shown(const std::string& name) const { return Object(name).activeInHierarchy(); }

    // A pointer click where the widget is drawn; true when a widget took it.
    bool Click(const std::string& name) {
        trayek::UIRect r = trayek::CanvasLayout::ComputeScreenRect(Object(name), {kWidth, kHeight});
        glm::vec2 c = r.center();
        return trayek::WidgetInput::Click(c.x, c.y, kWidth, kHeight);
    }
    // The object the player would hit at the widget's centre.
    trayek::GameObject* HitAt(const std::string& name) {
        trayek::UIRect r = trayek::CanvasLayout::ComputeScreenRect(Object(name), {kWidth, kHeight});
        glm::vec2 c = r.center();
        return trayek::WidgetInput::Pick(c.x, c.y, kWidth, kHeight);
    }

    // Drives the bus straight ahead at `kmh`.
    void SetSpeed(float kmh) {
        bus->GetComponent<trayek::Rigidbody>()->SetVelocity(bus->transform().forward() * (kmh / 3.6f));
    }

    int Plays(const std::string& item) const { return static_cast<int>(audio.PlaysOf(item).size()); }
};

}  // namespace ui_test
