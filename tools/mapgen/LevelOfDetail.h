#pragma once
// What the map generator gives the occlusion system and the level-of-detail manager: the tags
// that put the city's buildings, trees and lamps in their lists, the level-of-detail record of a
// building, and the lower-detail meshes themselves (content/meshes/lod/*.obj), written with the
// maps. The meshes keep the box of the shape they stand in for, so an object keeps its place
// and size on screen when it switches.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mapgen {

struct LevelOfDetail {
    // Objects whose own renderer the occlusion system hides while off screen or behind something.
    static constexpr const char* kOccludableTag = "Occludable";
    // Objects the occlusion system switches off entirely while far from the camera.
    static constexpr const char* kFarSwitchTag = "FarSwitch";

    // The content paths of the lower-detail meshes.
    static constexpr const char* kSphere1 = "meshes/lod/sphere-1.obj";      // 12 × 8 faces
    static constexpr const char* kSphere2 = "meshes/lod/sphere-2.obj";      // 8 × 4 faces
    static constexpr const char* kCylinder1 = "meshes/lod/cylinder-1.obj";  // 8 sides
    static constexpr const char* kCylinder2 = "meshes/lod/cylinder-2.obj";  // 4 sides
    static constexpr const char* kBlock = "meshes/lod/block.obj";           // a box without its floor

    // The Vant_AddToLODList component of a building block (its full-detail mesh is its own).
    static nlohmann::ordered_json BuildingRecord();

    // A vehicle part's far look is "meshes/lod/<name>-block.obj": a block the size of the box of
    // "meshes/<name>.obj", written for each such record that a template of the content names.
    static constexpr const char* kBlockPrefix = "meshes/lod/";
    static constexpr const char* kBlockSuffix = "-block.obj";

    // Each mesh as OBJ text, by content path.
    static std::vector<std::pair<std::string, std::string>> Meshes();
    // Writes the meshes under `contentDir` where they differ from what is there; false with
    // `errors` when a file cannot be written.
    static bool WriteMeshes(const std::string& contentDir, std::vector<std::string>& errors);
};

}  // namespace mapgen
