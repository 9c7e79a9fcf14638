// The list of city maps (content/maps.json), read as the scene loader reads it.
#include "FuzzSupport.h"
#include "platform/data/Content.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    trayek::Engine engine;
    fuzz_support::WriteScratch("content/maps.json", data, size);
    trayek::Content::SetDir((fuzz_support::ScratchDir() / "content").string());
    std::vector<std::string> maps, errors;
    (void)trayek::ContentSceneLoader::ReadMaps(maps, errors);
    trayek::ContentSceneLoader loader;
    for (const std::string& m : loader.Maps()) (void)loader.CanLoad(m);
    return 0;
}
