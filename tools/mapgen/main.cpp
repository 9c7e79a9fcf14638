// trayek_mapgen: builds city map scenes from their compact descriptions.
//   trayek_mapgen <description.json> <scene.json>    one map
//   trayek_mapgen --content <content dir>             every content/maps/src/<City>.json
#include "mapgen/LevelOfDetail.h"
#include "mapgen/MapGenerator.h"
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::cerr << "usage: trayek_mapgen <description.json> <scene.json>\n"
                 "       trayek_mapgen --content <content dir>\n";
    return 2;
}

bool One(const std::string& in, const std::string& out) {
    std::vector<std::string> errors;
    bool ok = MapGenerator::GenerateFile(in, out, errors);
    for (const auto& e : errors) std::cerr << e << "\n";
    if (ok) std::cout << "wrote " << out << "\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) return Usage();
    // The generator asks the component registry which game parts exist and the content which
    // templates do, so it runs inside an engine pointed at the content folder.
    trayek::Log::SetQuiet(true);
    trayek::Engine engine;
    if (args[0] == "--content") {
        const fs::path content = args[1];
        trayek::Content::SetDir(content.string());
        std::error_code ec;
        std::vector<fs::path> sources;
        for (const auto& e : fs::directory_iterator(content / "maps" / "src", ec))
            if (e.is_regular_file() && e.path().extension() == ".json") sources.push_back(e.path());
        if (sources.empty()) {
            std::cerr << (content / "maps" / "src").string() << ": no map descriptions\n";
            return 1;
        }
        std::vector<std::string> meshErrors;
        bool ok = mapgen::LevelOfDetail::WriteMeshes(content.string(), meshErrors);
        for (const auto& e : meshErrors) std::cerr << e << "\n";
        for (const auto& s : sources)
            ok = One(s.string(), (content / "scenes" / (s.stem().string() + ".json")).string()) && ok;
        return ok ? 0 : 1;
    }
    if (args[0].rfind("--", 0) == 0) return Usage();
    return One(args[0], args[1]) ? 0 : 1;
}
