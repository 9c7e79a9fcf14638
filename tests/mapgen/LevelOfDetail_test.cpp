// What the map generator gives the occlusion system and the level of detail: in both cities the
// buildings, trees and lamps carry the far-switch tag, every building a level-of-detail record
// whose meshes ship with the maps; the shipped lower-detail meshes (the vehicles' blocks among
// them) are what the generator writes, keep the box of the shape they replace and face outwards
// as loaded.
#include "mapgen/LevelOfDetail.h"

#include "platform/engine/Engine.h"
#include "platform/render/MeshLibrary.h"
#include "world/WorldTestMaps.h"

#include <gtest/gtest.h>

#include <string>

using namespace trayek;
using json = nlohmann::json;
using mapgen::LevelOfDetail;
using world_test::ReadContent;

TEST(LevelOfDetailTest, BuildingsTreesAndLampsOfBothCitiesAreTaggedAndBuildingsHaveRecords) {
    Engine engine;
    for (const char* city : {"Jakarta", "Bandung"}) {
        const json doc = json::parse(ReadContent(std::string("scenes/") + city + ".json"));
        int buildings = 0, props = 0;
        for (const json& o : doc["objects"]) {
            const std::string id = o["id"].get<std::string>();
            const bool building = id.rfind("bld_", 0) == 0;
            if (!building && id.rfind("tree_", 0) != 0 && id.rfind("lamp_", 0) != 0) continue;
            (building ? buildings : props)++;
            EXPECT_EQ(o.value("tag", ""), LevelOfDetail::kFarSwitchTag) << city << " " << id;
            if (!building) continue;
            bool record = false;
            for (const json& c : o["components"])
                if (c["type"] == "Vant_AddToLODList") {
                    record = true;
                    EXPECT_EQ(c["fields"]["lod2"], LevelOfDetail::kBlock) << id;
                }
            EXPECT_TRUE(record) << city << " " << id;
        }
        EXPECT_GT(buildings, 20) << city;
        EXPECT_GT(props, 20) << city;
    }
}

TEST(LevelOfDetailTest, ShippedMeshesAreCurrentKeepTheirShapesBoxAndFaceOutwards) {
    Engine engine;
    const glm::vec3 unit(1), cylinder(1, 2, 1);
    for (const auto& [path, text] : LevelOfDetail::Meshes()) {
        EXPECT_EQ(ReadContent(path), text) << path << " is stale: run trayek_mapgen --content content";
        std::string error;
        auto mesh = MeshLibrary::ParseObj(text, path, error);
        ASSERT_TRUE(mesh) << path << ": " << error;
        const bool tall = path.find("cylinder") != std::string::npos;
        // A vehicle part's block has the box of the part's own mesh.
        Bounds want(glm::vec3(0), tall ? cylinder : unit);
        const std::string suffix = LevelOfDetail::kBlockSuffix;
        if (path.size() > suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string name = path.substr(std::string(LevelOfDetail::kBlockPrefix).size());
            want =
                MeshLibrary::Load("meshes/" + name.substr(0, name.size() - suffix.size()) + ".obj")->bounds();
        }
        const Bounds got = mesh->bounds();
        EXPECT_NEAR(glm::length(got.size - want.size), 0, 1e-3f) << path;
        EXPECT_NEAR(glm::length(got.center - want.center), 0, 1e-3f) << path;
        // Loaded meshes are clockwise seen from the front, as the built-in ones.
        const auto box = Mesh::Primitive(PrimitiveType::Box);
        auto outward = [](const Mesh& m, int t) {
            const glm::vec3 a = m.vertices[m.indices[size_t(t) * 3]],
                            b = m.vertices[m.indices[size_t(t) * 3 + 1]],
                            c = m.vertices[m.indices[size_t(t) * 3 + 2]];
            return glm::dot(glm::cross(b - a, c - a), a + b + c);
        };
        const float sense = outward(*box, 0) > 0 ? 1.0f : -1.0f;
        for (int t = 0; t < mesh->triangleCount(); ++t)
            ASSERT_GT(outward(*mesh, t) * sense, 0) << path << ", triangle " << t;
        EXPECT_LT(mesh->triangleCount(), tall ? 96 : 768)
            << path << " has fewer faces than the built-in shape";
    }
}
