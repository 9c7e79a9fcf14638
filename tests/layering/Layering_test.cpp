// The layers of the code, checked on every include line of src/, tests/, bench/ and tools/:
//   - the engine layer (src/platform) includes no game or app header;
//   - only the app (src/app and its tests) includes SDL, SDL_mixer, OpenGL or Dear ImGui;
//   - only the engine layer (src/platform and its tests) includes Bullet or SQLite.
// A file's layer is the first folder under src/ or tests/ it lives in; bench/ and tools/ are game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Scans include lines as plain text and reports those that cross a layer boundary.
// LayeringViolations walks the source folders under a root, gets each file's layer from its
// relative path through LayerOf, and holds the header name of each include against the prefix
// rules for that layer. One test runs the scan on the working directory and expects an empty list;
// the other builds a small tree in the temporary folder and compares the complete list, so it
// catches both missed and wrongly reported includes. No header is opened or resolved, so the names
// in the small tree need not exist.
enum class Layer { Platform, Game, App };

// Expects a path relative to the root with forward slashes. Whatever matches no prefix is Game, so
// "tests/core/Bad_test.cpp" and "tools/mapgen/Bad.cpp" both land there.
Layer LayerOf(const std::string& relative) {
    auto under = [&](const char* prefix) { return relative.rfind(prefix, 0) == 0; };
    if (under("src/platform/") || under("tests/platform/")) return Layer::Platform;
    if (under("src/app/") || under("tests/app/")) return Layer::App;
    return Layer::Game;
}

bool StartsWithAny(const std::string& header, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (header.rfind(p, 0) == 0) return true;
    return false;
}

// One line per forbidden include: "<file>:<line>: <include> (<rule>)".
std::vector<std::string> LayeringViolations(const fs::path& root) {
    // Group 1 is the opening quote or bracket, group 2 the header name. The anchor allows only
    // blanks before the hash, so the include texts inside this test's own string literals don't
    // count, while "  #  include" does.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    for (const char* top : {"src", "tests", "bench", "tools"}) {
        // The recursive iterator throws on a missing folder, and the test's small tree has no
        // bench/.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp")) continue;
            // Forward slashes on every platform: the layer prefixes and the expected messages are
            // written with them.
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const Layer layer = LayerOf(relative);
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                // Only quoted headers can break the first rule below, so a system header such as
                // <sys/stat.h> passes although it has a slash.
                const bool quoted = m[1] == "\"";
                const std::string header = m[2];
                std::string rule;
                // The rules form one chain, so an include is reported once at most. A quoted name
                // without a slash passes here, and files under tests/platform/ are exempt from
                // this rule but not from the SDL one.
                if (layer == Layer::Platform && relative.rfind("src/", 0) == 0 && quoted &&
                    header.find('/') != std::string::npos && !StartsWithAny(header, {"platform/"}))
                    rule = "the engine layer includes a game or app header";
                else if (layer != Layer::App &&
                         StartsWithAny(header, {"SDL", "GL/", "GLES", "glad/", "imgui", "backends/imgui"}))
                    rule = "SDL, SDL_mixer, GL and ImGui belong to src/app";
                else if (layer != Layer::Platform &&
                         StartsWithAny(header, {"bt", "Bullet", "LinearMath/", "sqlite3"}))
                    rule = "Bullet and SQLite belong to src/platform";
                if (!rule.empty())
                    out.push_back(relative + ":" + std::to_string(number) + ": " + header + " (" + rule +
                                  ")");
            }
        }
    }
    return out;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the scan
// reads it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(LayeringTest, TheSourceTreeKeepsItsLayers) {
    // The tests run from the repository's root.
    ASSERT_TRUE(fs::is_directory("src/platform")) << "run from the repository root";
    std::vector<std::string> violations = LayeringViolations(".");
    std::string list;
    for (const auto& v : violations) list += v + "\n";
    EXPECT_TRUE(violations.empty()) << list;
}

TEST(LayeringTest, EveryForbiddenIncludeIsNamed) {
    const fs::path root = fs::path(::testing::TempDir()) / "layering_tree";
    // Clears what an interrupted run may have left; a stray file would add violations to the list.
    fs::remove_all(root);
    // Allowed: each layer's own libraries, the game on the engine, the app on everything.
    Write(
        root / "src/platform/physics/Fine.cpp",
        "#include \"platform/engine/Engine.h\"\n#include <btBulletDynamicsCommon.h>\n#include <sqlite3.h>\n");
    Write(root / "src/core/Fine.cpp", "#include \"platform/engine/Engine.h\"\n#include \"stops/Stop.h\"\n");
    Write(root / "src/app/host/Fine.cpp",
          "#include <SDL.h>\n#include <SDL_mixer.h>\n#include <GL/gl.h>\n#include <imgui.h>\n"
          "#include \"core/Vant_GameManager.h\"\n");
    Write(root / "tests/platform/store/Fine_test.cpp", "#include <sqlite3.h>\n");
    Write(root / "tests/app/Fine_test.cpp", "#include <SDL.h>\n");
    // Forbidden, one per line.
    Write(root / "src/platform/engine/Bad.h",
          "#pragma once\n#include \"core/Vant_GameManager.h\"\n  #  include \"app/host/Trace.h\"\n");
    Write(root / "src/ui/Bad.cpp", "#include <SDL.h>\n#include <imgui.h>\n#include <GL/gl.h>\n");
    Write(root / "src/world/Bad.h", "#include <SDL_mixer.h>\n#include <btBulletDynamicsCommon.h>\n");
    // The second header is caught by the prefix "Bullet": matching starts at the front of the
    // path, so the "bt" in its last part plays no role.
    Write(root / "src/core/Bad.cpp",
          "#include <sqlite3.h>\n#include <BulletDynamics/Vehicle/btRaycastVehicle.h>\n");
    Write(root / "tools/mapgen/Bad.cpp", "#include <LinearMath/btVector3.h>\n");
    Write(root / "tests/core/Bad_test.cpp", "#include <SDL.h>\n");

    std::vector<std::string> violations = LayeringViolations(root);
    // Directory iteration has no specified order, so both lists are compared in text order.
    std::sort(violations.begin(), violations.end());
    const std::vector<std::string> expected = {
        "src/core/Bad.cpp:1: sqlite3.h (Bullet and SQLite belong to src/platform)",
        "src/core/Bad.cpp:2: BulletDynamics/Vehicle/btRaycastVehicle.h (Bullet and SQLite belong to "
        "src/platform)",
        "src/platform/engine/Bad.h:2: core/Vant_GameManager.h (the engine layer includes a game or app "
        "header)",
        "src/platform/engine/Bad.h:3: app/host/Trace.h (the engine layer includes a game or app header)",
        "src/ui/Bad.cpp:1: SDL.h (SDL, SDL_mixer, GL and ImGui belong to src/app)",
        "src/ui/Bad.cpp:2: imgui.h (SDL, SDL_mixer, GL and ImGui belong to src/app)",
        "src/ui/Bad.cpp:3: GL/gl.h (SDL, SDL_mixer, GL and ImGui belong to src/app)",
        "src/world/Bad.h:1: SDL_mixer.h (SDL, SDL_mixer, GL and ImGui belong to src/app)",
        "src/world/Bad.h:2: btBulletDynamicsCommon.h (Bullet and SQLite belong to src/platform)",
        "tests/core/Bad_test.cpp:1: SDL.h (SDL, SDL_mixer, GL and ImGui belong to src/app)",
        "tools/mapgen/Bad.cpp:1: LinearMath/btVector3.h (Bullet and SQLite belong to src/platform)",
    };
    EXPECT_EQ(violations, expected);
    fs::remove_all(root);
}
