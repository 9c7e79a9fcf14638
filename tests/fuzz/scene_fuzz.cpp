// The scene reader: a scene file as the game loads it, into a live scene with the game's
// components, then written back out.
#include "FuzzSupport.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    trayek::Engine engine;
    // Templates a scene names are looked up in an empty folder: the template reader has a fuzzer
    // of its own.
    trayek::Content::SetDir((fuzz_support::ScratchDir() / "content").string());
    trayek::Scene scene = trayek::SceneManager::CreateScene("Fuzz");
    std::vector<std::string> errors;
    if (trayek::SceneFile::LoadFromString(fuzz_support::Text(data, size), "content/scenes/Fuzz.json", scene,
                                          &errors)) {
        engine.Step(1.0f / 60.0f);
        (void)trayek::SceneFile::SaveToString(scene);
    }
    return 0;
}
