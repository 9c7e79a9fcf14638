#pragma once
// The lobby scene as the game ships it (content/scenes/Home.json), loaded over an empty store: its
// menus, settings, garage and the lobby bus. Widgets are found by their objects' names.
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_MoneyManager.h"
#include "flow/GameSetup.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TestSupport.h"
#include "ui/Vant_LobbyBusManager.h"
#include "ui/Vant_LobbyManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lobby_test {

using test_support::MemoryStore;

struct LobbyTest : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    MemoryStore store;
    trayek::Engine engine;
    trayek::SilentAudioBackend& audio = *trayek::AudioOutput::Silent();
    Vant_LobbyManager* lobby = nullptr;
    Vant_LobbyBusManager* garage = nullptr;

    // Interstitials asked of the ad orchestration, as its trace lines tell them, and every line
    // of the trace ("kind {json}").
    static inline int interstitials = 0;
    static inline std::vector<std::string> traced;

    LobbyTest() {
        ConfigureGame();
        interstitials = 0;
        traced.clear();
        trayek::GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void*) {
                if (kind == "ad" && data.value("request", "") == "interstitial") ++interstitials;
                traced.push_back(std::string(kind) + " " + data.dump());
            },
            nullptr);
    }
    ~LobbyTest() override { trayek::GameTrace::SetSink(nullptr, nullptr); }

    // Loads the lobby after `before` has prepared the store, and runs its first frames.
    void Open(const std::function<void()>& before = {}) {
        if (before) before();
        trayek::SceneManager::LoadScene("Home");
        Step(3);
        lobby = Vant_LobbyManager::Instance.Get();
        garage = Vant_LobbyBusManager::Instance.Get();
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(garage, nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    trayek::GameObject& Object(const std::string& name) const {
        trayek::GameObject* found = nullptr;
        trayek::Engine::Current().ForEachObject([&](trayek::GameObject& g) {
            if (!found && g.name == name) found = &g;
        });
        EXPECT_NE(found, nullptr) << "the lobby has no object " << name;
        return *found;
    }
    bool Shown(const std::string& name) const { return Object(name).activeInHierarchy(); }
    const std::string& Label(const std::string& name) const {
        return Object(name).GetComponent<trayek::Text>()->text;
    }
    bool IsOn(const std::string& name) const { return Object(name).GetComponent<trayek::Toggle>()->isOn(); }
    void Click(const std::string& name) { Object(name).GetComponent<trayek::Button>()->Click(); }
    static int Money() { return Vant_MoneyManager::_Instance ? Vant_MoneyManager::_Instance->money : -1; }
    static void SetMoney(int value) { trayek::SaveStore::Save(Vant_MoneyManager::MONEY_KEY, value); }
};

}  // namespace lobby_test
