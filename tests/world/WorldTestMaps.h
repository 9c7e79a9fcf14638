#pragma once
// The city descriptions of the content, generated and loaded into a fresh engine for tests that
// look at what the generator makes.
#include "flow/GameSetup.h"
#include "mapgen/MapGenerator.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace world_test {

inline std::string ReadContent(const std::string& relative) {
    return test_support::ReadTestFile(trayek::Content::Path(relative));
}

inline nlohmann::json Description(const std::string& city) {
    return nlohmann::json::parse(ReadContent("maps/src/" + city + ".json"));
}

// The generated scene's text, or empty (with the generator's errors reported) when it fails.
inline std::string Generated(const nlohmann::json& description) {
    nlohmann::ordered_json scene;
    std::vector<std::string> errors;
    EXPECT_TRUE(MapGenerator::Generate(description, "test.json", scene, errors))
        << ::testing::PrintToString(errors);
    return errors.empty() ? MapGenerator::Format(scene) : std::string();
}

using test_support::MemoryStore;

// A generated city loaded as a scene of its own and woken, its colliders in the physics world.
struct GeneratedCity : ::testing::Test {
    MemoryStore store;
    trayek::Engine engine;

    void Load(const std::string& city) {
        ConfigureGame();
        std::string text = Generated(Description(city));
        ASSERT_FALSE(text.empty());
        std::vector<std::string> errors;
        ASSERT_TRUE(trayek::SceneFile::LoadFromString(text, city + ".json",
                                                      trayek::SceneManager::CreateScene(city), &errors))
            << ::testing::PrintToString(errors);
        engine.RunFrames(2);
        trayek::Physics::SyncTransforms();
    }
};

}  // namespace world_test
