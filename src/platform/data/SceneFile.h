#pragma once
// Scene files (content/scenes/<Name>.json): the objects of a scene with their components and
// fields, templates copied in with per-copy overrides. The format:
//
//   {"format": 1, "objects": [
//     {"id": "bus", "name": "Bus", "tag": "Player", "layer": "Player", "active": true, "static": false,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1], "parent": "#root",
//      "components": [{"type": "Vant_X", "enabled": true, "fields": {"speed": 3, "target":
//      "#stop1:Transform"}}]},
//     {"id": "bus2", "template": "Bus", "position": [4, 0, 0],
//      "overrides": {"#": {"name": "Bus 2"}, "#wheelFL:WheelCollider": {"radius": 0.6}}}]}
//
// Ids are chosen by the file's author and unique in it; "#id" names an object, "#id:Type" its
// component of that type (or a derived one), "#bus2/wheelFL" an object inside a template copy.
// Positions, rotations and scales are local to the parent.
#include "platform/engine/Scene.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace trayek {

class GameObject;

class SceneFile {
public:
    // Reads content/<relativePath> (e.g. "scenes/Home.json") into `scene`. Every error is logged
    // (and appended to `errors`); on any, nothing of the file is left in the scene.
    static bool Load(const std::string& relativePath, Scene scene,
                     std::vector<std::string>* errors = nullptr);
    // The same from text; `fileName` is how errors name it.
    static bool LoadFromString(const std::string& json, const std::string& fileName, Scene scene,
                               std::vector<std::string>* errors = nullptr);

    // The scene's objects as a scene file (template copies written out in full). Ids come from the
    // objects' names, made unique.
    static nlohmann::json Save(Scene scene);
    static nlohmann::json Save(const std::vector<GameObject*>& roots);
    static std::string SaveToString(Scene scene);
};

}  // namespace trayek
