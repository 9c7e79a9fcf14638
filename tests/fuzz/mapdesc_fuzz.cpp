// The map generator's description reader (content/maps/src/<City>.json): roads, places, routes,
// road rules, borders and lessons, then the scene it writes.
#include "FuzzSupport.h"
#include "mapgen/MapGenerator.h"
#include "platform/data/JsonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    nlohmann::json description;
    std::string why;
    if (!trayek::ParseJson(fuzz_support::Text(data, size), description, why)) return 0;
    nlohmann::ordered_json scene;
    std::vector<std::string> errors;
    if (MapGenerator::Generate(description, "content/maps/src/Fuzz.json", scene, errors))
        (void)MapGenerator::Format(scene);
    return 0;
}
