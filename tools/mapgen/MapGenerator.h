#pragma once
// Turns the compact description of a city (content/maps/src/<City>.json: nodes, roads between
// them with their lanes, stops, terminals, spawn points and routes) into its map scene
// (content/scenes/<City>.json): road and junction meshes, lane waypoint chains for every direction
// of travel with their forks, the stops with their standing spots, zone and filling detector, the
// terminals with their meeting points, the spawn points, and buildings, trees and street lamps
// along the roads. Every id comes from the description's own names, so a change in one place of
// the description leaves the ids everywhere else as they were.
//
// The description:
//   {"format": 1, "name": "Jakarta", "origin": [0, 0], "seed": 7,
//    "ground": {"center": [0, 0], "size": [800, 600]},
//    "roadDefaults": {"width": 7, "lanes": 2, "pavement": 3, "kerb": 0.15},
//    "nodes": {"A1": [0, 0], "A2": [160, 0]},
//    "roads": [{"name": "Thamrin", "from": "A1", "to": "A2", "via": [[80, 10]], "lanes": 4,
//               "buildings": true, "trees": true, "lamps": true, "tall": false}],
//    "stops": [{"name": "Monas", "road": "Thamrin", "toward": "A2", "at": 60, "spots": 6}],
//    "terminals": [{"name": "BlokM", "road": "Thamrin", "toward": "A2", "at": 100}],
//    "spawns": [{"name": "Depot", "road": "Thamrin", "toward": "A2", "at": 20}],
//    "routes": [{"name": "Loop", "nodes": ["A1", "A2", "A1"]}]}
// A terminal's "map" (the place name the trip rule compares) defaults to its own name.
// Traffic keeps left. "toward" names the node a bus serving the place drives to; "at" is metres
// from the other end of the road. Bends belong inside a road ("via"), nodes are where roads meet.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class MapGenerator {
public:
    // Builds the scene document; false with `errors` (lines naming the file and the entry) when the
    // description cannot make a map, in which case `scene` is left empty.
    static bool Generate(const nlohmann::json& description, const std::string& file,
                         nlohmann::ordered_json& scene, std::vector<std::string>& errors);
    // Reads `descriptionPath` and writes the scene to `scenePath` (both plain file paths).
    static bool GenerateFile(const std::string& descriptionPath, const std::string& scenePath,
                             std::vector<std::string>& errors);
    // The scene document as the generator writes it: one object per line, so diffs stay readable.
    static std::string Format(const nlohmann::ordered_json& scene);
};
