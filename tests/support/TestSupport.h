#pragma once
// Helpers every test folder shares: reading fixture files and an in-memory save store.
#include "platform/engine/Engine.h"
#include "platform/store/StoreDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace test_support {

// The whole of a file; a file that cannot be read fails the test that asked for it.
inline std::string ReadTestFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path.string();
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Steps `engine` by `dt` until `done` holds (true) or `seconds` have passed (false), calling
// `each` after every step.
inline bool StepUntil(trayek::Engine& engine, float dt, float seconds, const std::function<bool()>& done,
                      const std::function<void()>& each = {}) {
    for (int i = 0; i < int(seconds / dt); ++i) {
        engine.Step(dt);
        if (each) each();
        if (done()) return true;
    }
    return false;
}

// A file of tests/<folder>/files/, wherever the test runs from.
inline std::string ReadFixture(const std::string& folder, const std::string& name) {
    return ReadTestFile(std::filesystem::path(TRAYEK_CONTENT_DIR).parent_path() / "tests" / folder / "files" /
                        name);
}

// Opens an empty store in memory for as long as it lives. Declared before the engine, it outlives
// it, so whatever stores its state as the scene goes away (the bus's drive) still can.
struct MemoryStore {
    MemoryStore() { trayek::StoreDatabase::OpenMemory(); }
    ~MemoryStore() { trayek::StoreDatabase::Close(); }
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;
};

}  // namespace test_support
