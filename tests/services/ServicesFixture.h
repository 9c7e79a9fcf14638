#pragma once
// A first scene with the service side of the game: the remote configuration, the install-source
// check, the ad orchestrator and both ad networks on one object, with the panels they show.
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/LocalServices.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "services/Admanager.h"
#include "services/ApplovinManager.h"
#include "services/FirebaseManager.h"
#include "services/IronManager.h"
#include "services/abc.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct ServicesTest : ::testing::Test {
    test_support::MemoryStore store;
    trayek::Engine engine;
    trayek::LogCapture log;
    trayek::Scene scene = trayek::SceneManager::CreateScene("Services");
    trayek::GameObject* services = nullptr;
    trayek::GameObject* loadingAds = nullptr;
    trayek::GameObject* houseAd = nullptr;
    trayek::GameObject* bigBanner = nullptr;
    trayek::GameObject* networkPanel = nullptr;
    Admanager* ads = nullptr;
    FirebaseManager* firebase = nullptr;

    trayek::ServiceFaults& Faults() { return trayek::ServiceSettings::Faults(); }

    // Builds the scene; `withConfiguration` false leaves the start-up chain out (the ad tests
    // start the networks themselves).
    void Build(bool withConfiguration = true) {
        loadingAds = &trayek::GameObject::Create("LoadingAds", scene);
        houseAd = &trayek::GameObject::Create("HouseAd", scene);
        bigBanner = &trayek::GameObject::Create("BigBanner", scene);
        networkPanel = &trayek::GameObject::Create("NoConnection", scene);
        for (trayek::GameObject* g : {loadingAds, houseAd, bigBanner, networkPanel}) g->SetActive(false);
        services = &trayek::GameObject::Create("Services", scene);
        ads = &services->AddComponent<Admanager>();
        ads->LoadingAds = loadingAds;
        ads->houseAd = houseAd;
        ads->bigBanner = bigBanner;
        services->AddComponent<IronManager>();
        services->AddComponent<ApplovinManager>();
        if (withConfiguration) {
            services->AddComponent<abc>();
            firebase = &services->AddComponent<FirebaseManager>();
            firebase->NetworkPanel = networkPanel;
        }
    }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    void Run(float seconds, float dt = 0.02f) { Step(int(seconds / dt + 0.5f), dt); }

    // Starts the networks and lets the first ads load.
    void StartNetworks() {
        Admanager::AllAdnetworkLoad();
        Run(1.0f);
        ASSERT_TRUE(IronManager::InterstitialReady());
    }

    // The infos that begin with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : log.Infos())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    int Count(const std::string& line) const {
        auto infos = log.Infos();
        return int(std::count(infos.begin(), infos.end(), line));
    }
};

// A content folder of its own whose services settings are `json`.
struct SettingsFolder {
    std::filesystem::path dir;
    explicit SettingsFolder(const std::string& json) {
        dir = std::filesystem::temp_directory_path() /
              ("trayek_services_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir / "settings");
        std::ofstream(dir / "settings" / "services.json") << json;
        trayek::Content::SetDir(dir.string());
    }
    ~SettingsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
