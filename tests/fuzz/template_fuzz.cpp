// The template reader: a template's text, copied into a scene twice (the second copy from the
// cached prototype) and named by a scene object with overrides.
#include "FuzzSupport.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    trayek::Engine engine;
    trayek::Content::SetDir((fuzz_support::ScratchDir() / "content").string());
    trayek::TemplateLibrary::AddSource("Fuzz", fuzz_support::Text(data, size));
    trayek::Scene scene = trayek::SceneManager::CreateScene("Fuzz");
    trayek::SceneManager::SetActiveScene(scene);
    (void)trayek::TemplateLibrary::Instantiate("Fuzz", {0, 0, 0}, {1, 0, 0, 0});
    (void)trayek::TemplateLibrary::Instantiate("Fuzz", {1, 0, 0}, {1, 0, 0, 0});
    std::vector<std::string> errors;
    (void)trayek::SceneFile::LoadFromString(
        R"({"format": 1, "objects": [{"id": "a", "template": "Fuzz", "active": true}]})",
        "content/scenes/Fuzz.json", scene, &errors);
    engine.Step(1.0f / 60.0f);
    return 0;
}
