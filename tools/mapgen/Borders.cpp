/*
 * Reads the map description's borders, checkpoints, crossings, queue offers and countryside, and
 * turns them into scene objects in an ordered JSON array. Read validates each entry, reports
 * problems through the shared error list and keeps the good entries in member lists; Add then
 * emits the objects from those lists, so Read has to run first. Objects refer to each other by
 * "#id" strings, and the small helpers in borderparts build the repeated JSON shapes. Roads give
 * the placement: a distance along a road becomes a point and a direction, and the parts are laid
 * out in that local frame.
 */
#include "mapgen/Borders.h"

#include "platform/engine/Mathf.h"
#include "world/CityGeometry.h"

#include "mapgen/DescriptionFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace mapgen {
namespace borderparts {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr float kZoneHeight = 4;
// A border's volume is a low slab over the ground, tiled: the physics reports no contact for a
// bus deep inside one box of hundreds of metres, and every tile is one more body to load.
constexpr float kBorderHeight = 4;
// Upper limit for a tile's side. AddBorder divides each side evenly, so tiles come out at this
// size or smaller.
constexpr float kBorderTile = 150;
constexpr float kCheckpointDepth = 2;
constexpr float kOfferReach = 24;     // metres of road on each side of a crossing that offer the skip
constexpr float kCallReach = 60;      // a bus this near a crossing sends a train
constexpr float kClearBeyond = 12;    // a crossing's checkpoints, beyond the road's pavement
constexpr float kArmSetBack = 4;      // barrier arms before the track
constexpr float kBlockerSetBack = 3;  // the blockers, just behind the arms
// Works out to -7, measured along the travel with the track at 0. The hold zone stretches back
// from here by kHoldLength, to -17.
constexpr float kHoldStart = -kArmSetBack - kBlockerSetBack;  // the waiting traffic's front
constexpr float kHoldLength = 10;
constexpr float kEngineLength = 12;
constexpr float kCartLength = 8;
constexpr float kCartGap = 1;
constexpr float kOfferInterval = 5;  // seconds between renewals of an offer while the bus waits

// Rounds to three decimals, so a metre value is written to the millimetre. Adding 0.0 turns a
// negative zero into plain zero, which keeps "-0.0" out of the output.
double Num(float v) { return std::round(double(v) * 1000.0) / 1000.0 + 0.0; }
ojson V3(const glm::vec3& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z)}); }
// Brings an angle into -180 up to but not including 180. std::fmod keeps the sign of its input,
// hence the correction for negatives: 270 gives 450, then 90, then -90; -190 gives -10, then 350,
// then 170. Exactly 180 comes out as -180.
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
// Local +z along `d` on the ground, +x to its right.
ojson Yaw(const glm::vec3& d) {
    // atan2 takes x before z so that 0 degrees is +z and 90 degrees is +x; a direction of (1, 0,
    // 0) gives a yaw of 90.
    return ojson::array({0, Num(Wrap180(std::atan2(d.x, d.z) * trayek::Mathf::Rad2Deg)), 0});
}
// Appends an object and returns a reference into the array. The next append may move the storage,
// so finish with the reference before calling Object or Piece again, or keep the index instead, as
// AddCrossing does for its root and train.
ojson& Object(ojson& objects, const std::string& id, const std::string& name, const std::string& parent) {
    ojson o = ojson::object();
    o["id"] = id;
    o["name"] = name;
    // The parent is given as a bare id and written as a "#id" reference; an empty parent leaves
    // the key out altogether.
    if (!parent.empty()) o["parent"] = "#" + parent;
    objects.push_back(std::move(o));
    return objects.back();
}
ojson Component(const char* type, ojson fields = ojson::object()) {
    ojson c = ojson::object();
    c["type"] = type;
    // A component without settings gets no "fields" key at all rather than an empty object.
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}
// A drawn box (or sphere) of `material`.
void Piece(ojson& objects, const std::string& id, const std::string& name, const std::string& parent,
           const glm::vec3& at, const glm::vec3& size, const char* material, const char* mesh = "Box") {
    // `at` is the centre of the box in the parent's frame, so a piece standing on the ground is
    // raised by half its height: a pillar 7 m high sits at y 3.5.
    ojson& o = Object(objects, id, name, parent);
    o["layer"] = "Default";
    o["position"] = V3(at);
    o["scale"] = V3(size);
    o["components"] = ojson::array({Component("MeshFilter", {{"mesh", mesh}}),
                                    Component("MeshRenderer", {{"materials", ojson::array({material})}})});
}
ojson Trigger(const glm::vec3& centre, const glm::vec3& size) {
    return Component("BoxCollider", {{"isTrigger", true}, {"center", V3(centre)}, {"size", V3(size)}});
}
// An event holds a list of calls, so even a single call is wrapped in an array.
ojson Call(const std::string& target, const char* operation) {
    return ojson::array({{{"target", target}, {"operation", operation}}});
}
// Reports every unknown key before returning, so one run shows all the misspellings of an entry.
// Callers skip the entry on false, which means that an extra key is an error and not a warning.
bool Allowed(const json& o, const std::set<std::string>& keys, const std::string& where, MapErrors& errors) {
    if (!o.is_object()) {
        errors.Add(where, "expected an object");
        return false;
    }
    bool ok = true;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!keys.count(it.key())) {
            errors.Add(where, fmt::format("unknown key \"{}\"", it.key()));
            ok = false;
        }
    return ok;
}

}  // namespace borderparts

using namespace borderparts;

// The top-level keys of the description that Read looks up. A new section needs its key here as
// well as its own block in Read.
const std::vector<std::string>& Borders::Keys() {
    static const std::vector<std::string> keys = {"borders", "checkpoints", "crossings", "queueOffers",
                                                  "countryside"};
    return keys;
}

// Each bad entry is reported and skipped with `continue`, so the rest of the description is still
// checked in the same run. Good entries are appended to the member lists without clearing them
// first; a second call adds to the first one's results.
void Borders::Read(const json& d) {
    const DescriptionFields fields(map_, errors_);
    auto list = [&](const json& in, const char* key) { return fields.List(in, key); };
    auto road = [&](const json& o, const std::string& where) { return fields.Road(o, where); };
    auto number = [&](const json& o, const char* key, float fallback, float min, float max,
                      const std::string& where) { return fields.Number(o, key, fallback, min, max, where); };
    auto name = [&](const json& o, const std::string& where, std::string& out) {
        return fields.Name(o, where, out);
    };
    // Checks shape and types before reading, since get<float> throws on a value that is not a
    // number. `out` is untouched on failure. The second number is a z on the ground although it
    // lands in the vec2's y.
    auto pair = [&](const json& o, const char* key, const std::string& where, glm::vec2& out) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
            !(*it)[1].is_number()) {
            Error(where, fmt::format("\"{}\" must be two numbers [x, z]", key));
            return false;
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    };
    // "toward" names the end of the road the traffic drives to; none given: the road's "to".
    auto toward = [&](const json& o, const Road& r, const std::string& where, bool& forward) {
        // Without the key `forward` keeps the value it came with. The count test has to come
        // before the at() lookups, which throw for an unknown node name.
        auto t = o.find("toward");
        if (t == o.end()) return true;
        if (!t->is_string() || !map_.nodeIndex.count(t->get<std::string>()) ||
            (map_.nodeIndex.at(t->get<std::string>()) != r.from &&
             map_.nodeIndex.at(t->get<std::string>()) != r.to)) {
            Error(where, fmt::format("\"toward\" must name an end of road \"{}\"", r.name));
            return false;
        }
        // True when the named end is the road's "to", so the traffic runs the way the road's line
        // is drawn.
        forward = map_.nodeIndex.at(t->get<std::string>()) == r.to;
        return true;
    };
    // `at` runs along the road's line from its "from" end, whichever way the traffic goes. The
    // margin is kept from the trimmed ends: with a length of 100, trims of 8 and a margin of 5,
    // the accepted range is 13 to 87. A missing "at" arrives as the fallback -1 and is meant to
    // fail here, so the key is in effect required.
    auto onAsphalt = [&](const Road& r, float at, float margin, const std::string& where) {
        if (at < r.trim[0] + margin || at > r.length - r.trim[1] - margin) {
            Error(where,
                  fmt::format("\"at\" must leave {} m of asphalt on both sides of road \"{}\", {:.1f} to "
                              "{:.1f} m",
                              margin, r.name, r.trim[0] + margin, r.length - r.trim[1] - margin));
            return false;
        }
        return true;
    };
    // Names already used, with the kind as a prefix. A crossing and a queue offer may therefore
    // share a name, while two crossings may not; names end up in object ids, which references
    // depend on.
    std::set<std::string> names;

    if (const json* l = list(d, "borders"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            // Once the name is known it is added to this label, so later errors show both the
            // index and the name.
            std::string where = fmt::format("borders[{}]", i);
            if (!Allowed(o, {"name", "connection", "center", "size", "road", "at"}, where, errors_)) continue;
            Border b;
            if (!name(o, where, b.name)) continue;
            where += fmt::format(" \"{}\"", b.name);
            auto c = o.find("connection");
            // The map's own name is refused too: a border has to lead to another map.
            if (c == o.end() || !c->is_string() || c->get<std::string>().empty() ||
                c->get<std::string>() == map_.mapName) {
                Error(where, "\"connection\" must name the neighbouring map");
                continue;
            }
            b.connection = c->get<std::string>();
            glm::vec2 centre, size;
            if (!pair(o, "center", where, centre) || !pair(o, "size", where, size)) continue;
            if (!(size.x > 0 && size.y > 0)) {
                Error(where, "\"size\" must be positive");
                continue;
            }
            // The ground pair is spread over x and z with y at 0; `size` stays a vec2 whose y is
            // the extent along z.
            b.centre = {centre.x, 0, centre.y};
            b.size = size;
            b.road = road(o, where);
            // A negative index means that no road was found. The check must stay ahead of the cast
            // to size_t below, which would turn it into a huge index.
            if (b.road < 0) continue;
            b.at = number(o, "at", -1, 0, 1e5f, where);
            // The 5 m margin applies to the gateway, the one part of a border that is placed by
            // the road. The volume itself comes from "center" and "size" and may lie anywhere.
            if (!onAsphalt(map_.roads[size_t(b.road)], b.at, 5, where)) continue;
            borders_.push_back(b);
        }

    if (auto cp = d.find("checkpoints"); cp != d.end()) {
        if (Allowed(*cp, {"beforePlaces", "along"}, "checkpoints", errors_)) {
            // The fallback -1 lies outside the accepted 0 to 500 and so stands for "not given".
            // Zero is a real setting: the checkpoint then sits right at the start of the place's
            // zone.
            const float before = number(*cp, "beforePlaces", -1, 0, 500, "checkpoints");
            if (before >= 0) {
                // Derives one checkpoint per stop or terminal. The kind goes into the name, so a
                // stop and a terminal that share a name still get different marks.
                auto place = [&](const Place& p, float zone, const char* kind) {
                    const Road& r = map_.roads[size_t(p.road)];
                    Mark m;
                    m.name = fmt::format("{}_{}", kind, p.name);
                    m.road = p.road;
                    m.forward = p.forward;
                    // Along the travel; kept on the asphalt when the place is near its start.
                    const float along = std::max(p.at - zone * 0.5f - before, r.TravelStart(p.forward) + 2);
                    // Places are measured along their travel, but a checkpoint's `at` runs along
                    // the road's line, so backward travel is mirrored. On a 200 m road, a backward
                    // place at 120 with a 20 m zone and 30 m before it gives 120 - 10 - 30 = 80
                    // along the travel, stored as 200 - 80 = 120.
                    m.at = p.forward ? along : r.length - along;
                    checkpoints_.push_back(m);
                };
                for (const Place& p : map_.stops) place(p, kStopZoneLength, "stop");
                for (const Place& p : map_.terminals) place(p, kTerminalZoneLength, "terminal");
            }
            if (const json* l = list(*cp, "along"))
                for (size_t i = 0; i < l->size(); ++i) {
                    const json& o = (*l)[i];
                    std::string where = fmt::format("checkpoints.along[{}]", i);
                    if (!Allowed(o, {"name", "road", "toward", "at"}, where, errors_)) continue;
                    Mark m;
                    if (!name(o, where, m.name)) continue;
                    where += fmt::format(" \"{}\"", m.name);
                    // Only names from "along" are registered here. The marks derived from places
                    // bypass this set, and Add sorts out a clash between the two.
                    if (!names.insert("checkpoint/" + m.name).second) {
                        Error(where, "the name is used twice");
                        continue;
                    }
                    m.road = road(o, where);
                    if (m.road < 0) continue;
                    const Road& r = map_.roads[size_t(m.road)];
                    if (!toward(o, r, where, m.forward)) continue;
                    m.at = number(o, "at", -1, 0, 1e5f, where);
                    if (!onAsphalt(r, m.at, 2, where)) continue;
                    checkpoints_.push_back(m);
                }
        }
    }

    if (const json* l = list(d, "crossings"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("crossings[{}]", i);
            if (!Allowed(o, {"name", "road", "at", "track", "carts", "speed"}, where, errors_)) continue;
            Crossing c;
            if (!name(o, where, c.name)) continue;
            where += fmt::format(" \"{}\"", c.name);
            if (!names.insert("crossing/" + c.name).second) {
                Error(where, "the name is used twice");
                continue;
            }
            c.road = road(o, where);
            if (c.road < 0) continue;
            c.at = number(o, "at", -1, 0, 1e5f, where);
            // The margin is 10 m: the 4 m set-back of the arms on either side of the track plus 6
            // m of road behind them.
            if (!onAsphalt(map_.roads[size_t(c.road)], c.at, kArmSetBack + 6, where)) continue;
            c.track = number(o, "track", c.track, 40, 400, where);
            // Read as a float and cut to an int, so 3.9 gives 3 carts.
            c.carts = int(number(o, "carts", float(c.carts), 1, 12, where));
            c.speed = number(o, "speed", c.speed, 2, 60, where);
            crossings_.push_back(c);
        }

    if (const json* l = list(d, "queueOffers"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("queueOffers[{}]", i);
            if (!Allowed(o, {"name", "road", "toward", "at", "length"}, where, errors_)) continue;
            Mark m;
            if (!name(o, where, m.name)) continue;
            where += fmt::format(" \"{}\"", m.name);
            if (!names.insert("queue/" + m.name).second) {
                Error(where, "the name is used twice");
                continue;
            }
            m.road = road(o, where);
            if (m.road < 0) continue;
            const Road& r = map_.roads[size_t(m.road)];
            if (!toward(o, r, where, m.forward)) continue;
            // Unlike the checkpoints' "at", this distance runs along the travel: it is checked
            // against TravelStart and TravelEnd here, and AddQueue looks it up on the travel line.
            // For backward traffic the two ways of measuring start from opposite ends.
            m.at = number(o, "at", -1, 0, 1e5f, where);
            m.length = number(o, "length", 30, 4, 300, where);
            // "at" is the middle of the zone, so half the length must fit on each side: 30 m
            // around 40 covers 25 to 55. This also rejects the -1 of a missing "at".
            if (m.at - m.length * 0.5f < r.TravelStart(m.forward) ||
                m.at + m.length * 0.5f > r.TravelEnd(m.forward)) {
                Error(
                    where,
                    fmt::format("the zone's {} m around \"at\" must lie within the asphalt of \"{}\", {:.1f} "
                                "to {:.1f} m",
                                m.length, r.name, r.TravelStart(m.forward), r.TravelEnd(m.forward)));
                continue;
            }
            queues_.push_back(m);
        }

    if (const json* l = list(d, "countryside"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("countryside[{}]", i);
            if (!Allowed(o, {"center", "size"}, where, errors_)) continue;
            glm::vec2 centre, size;
            if (!pair(o, "center", where, centre) || !pair(o, "size", where, size)) continue;
            if (!(size.x > 0 && size.y > 0)) {
                Error(where, "\"size\" must be positive");
                continue;
            }
            fields_.push_back({{centre.x, 0, centre.y}, size});
        }
}

// The names here are the ones passed to Piece as `material`, so renaming one means changing it in
// both places.
void Borders::AddPalette(ojson& objects) {
    ojson& palette = Object(objects, "bordersPalette", "Border Materials", "map");
    ojson materials = ojson::array();
    const struct {
        const char *name, *colour, *emission;
    } list[] = {
        {"Rail", "#8a8c8f", nullptr},
        {"Ballast", "#6e665c", nullptr},
        {"Sleeper", "#5a4330", nullptr},
        {"TrainEngine", "#d8512a", nullptr},
        {"TrainCart", "#2f5f9f", nullptr},
        {"TrainWindow", "#c9dff0", "#303a44"},
        {"TrainRoof", "#9aa0a6", nullptr},
        {"CrossingArm", "#f2f2ee", "#2a2a28"},
        {"CrossingStripe", "#e0241a", "#500a06"},
        {"CrossingPost", "#2b2d30", nullptr},
        {"CrossingLamp", "#ff2a14", "#ff1a08"},
        {"CrossingSign", "#f4f4f0", nullptr},
        {"BorderGate", "#2e6b4f", nullptr},
        {"BorderSign", "#1f8f5a", "#0c3a24"},
        {"CheckpointSign", "#1a6fd1", "#0a2a50"},
    };
    for (const auto& m : list) {
        ojson entry = {{"name", m.name}, {"color", m.colour}};
        // A material without a glow leaves the key out; constructing a JSON string from the null
        // pointer would not be valid.
        if (m.emission) entry["emissionColor"] = m.emission;
        materials.push_back(entry);
    }
    palette["components"] = ojson::array({Component("MeshRenderer", {{"materials", materials}})});
}

// Writes nothing at all when the description has none of these features, so such a map gets no
// palette and no empty groups. Otherwise the palette and the groups come first, ahead of the
// objects that name them as parents.
void Borders::Add(ojson& objects) {
    if (borders_.empty() && checkpoints_.empty() && crossings_.empty() && queues_.empty() && fields_.empty())
        return;
    AddPalette(objects);
    for (const char* group : {"borders", "checkpoints", "crossings", "queueOffers"}) {
        ojson& g = Object(objects, group, group, "map");
        // Only the display name gets a capital, "queueOffers" becoming "QueueOffers". The id keeps
        // its spelling because children refer to it as their parent.
        g["name"] = std::string(1, char(std::toupper(group[0]))) + (group + 1);
        g["static"] = true;
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
        ojson& g = Object(objects, fmt::format("countryside{}", i), "Countryside", "map");
        g["static"] = true;
        // Sunk 6 cm so that the grass does not share a plane with surfaces at height 0, which
        // would flicker.
        g["position"] = V3(fields_[i].centre + glm::vec3(0, -0.06f, 0));
        g["components"] = ojson::array({Component(
            "GroundMesh", {{"size", ojson::array({Num(fields_[i].size.x), Num(fields_[i].size.y)})},
                           {"material", "Grass"}})});
    }
    for (const Border& b : borders_) AddBorder(objects, b);
    // Place checkpoints bypass the duplicate check in Read, so one may clash with another or with
    // an "along" entry called, say, "stop_Market". The first one wins without an error, and since
    // Read stores place checkpoints first, the derived one is kept.
    std::set<std::string> ids;
    for (const Mark& m : checkpoints_)
        if (ids.insert(m.name).second) AddCheckpoint(objects, m);
    for (const Mark& m : queues_) AddQueue(objects, m);
    for (const Crossing& c : crossings_) AddCrossing(objects, c);
}

// The volume in which the neighbouring map is wanted: entering it asks for the map, leaving it
// lets the map go 5 s later. A gateway over the road shows where the city ends.
void Borders::AddBorder(ojson& objects, const Border& b) {
    const std::string id = "border_" + b.name;
    // `zone` has to be complete before the gateway's first Object call below, which may move the
    // array's storage.
    ojson& zone = Object(objects, id, "Town Border " + b.name, "borders");
    zone["layer"] = "Zone";
    zone["static"] = true;
    zone["position"] = V3(b.centre);
    const std::string self = "#" + id + ":Vant_TownDetector";
    // Tiled: the physics reports no contact for a bus deep inside one huge box.
    ojson components = ojson::array();
    // Rounds up and then shares the side out evenly: 400 m needs 3 tiles of 133.3 m, with centres
    // at -133.3, 0 and 133.3, while exactly 300 m needs 2 tiles of 150.
    const int nx = std::max(1, int(std::ceil(b.size.x / kBorderTile)));
    const int nz = std::max(1, int(std::ceil(b.size.y / kBorderTile)));
    const glm::vec2 tile(b.size.x / float(nx), b.size.y / float(nz));
    // Each tile is widened by 0.5 m, so neighbours overlap by that much and a bus crossing a seam
    // is never between two tiles. The outer edges thereby reach 0.25 m past the given size. With
    // the centre at 0.5 and a height of 4, the slab spans -1.5 to 2.5.
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz)
            components.push_back(Trigger({-b.size.x * 0.5f + tile.x * (float(ix) + 0.5f), 0.5f,
                                          -b.size.y * 0.5f + tile.y * (float(iz) + 0.5f)},
                                         {tile.x + 0.5f, kBorderHeight, tile.y + 0.5f}));
    // All the tiles sit on one object beside a single detector, and both events call back into
    // that same detector through `self`.
    components.push_back(Component("Vant_TownDetector", {{"connectionScene", b.connection},
                                                         {"OnPlayerEnter", Call(self, "LoadMap")},
                                                         {"OnPlayerExit", Call(self, "RemovingMap")}}));
    zone["components"] = components;

    const Road& r = map_.roads[size_t(b.road)];
    glm::vec3 dir;
    const glm::vec3 c = CityGeometry::PointAt(r.line, b.at, &dir);
    const std::string gid = id + "_gateway";
    ojson& g = Object(objects, gid, "Gateway " + b.name, "borders");
    g["static"] = true;
    g["position"] = V3(c);
    g["rotation"] = Yaw(dir);
    // Puts the centres of the 1 m wide pillars 0.6 m beyond the pavement, which leaves 0.1 m
    // between the pavement and a pillar's inner face.
    const float half = r.Half() + r.pavement + 0.6f;
    for (int side = 0; side < 2; ++side)
        Piece(objects, fmt::format("{}_pillar{}", gid, side), "Gateway Pillar", gid,
              {(side == 0 ? -1.0f : 1.0f) * half, 3.5f, 0}, {1.0f, 7.0f, 1.0f}, "BorderGate");
    // The parts stack without gaps: pillars up to 7.0, the beam from 7.0 to 7.8, the sign from 7.8
    // to 9.4. The extra metre of width takes the beam to the pillars' outer faces.
    Piece(objects, gid + "_beam", "Gateway Beam", gid, {0, 7.4f, 0}, {2 * half + 1.0f, 0.8f, 1.0f},
          "BorderGate");
    Piece(objects, gid + "_sign", "Gateway Sign", gid, {0, 8.6f, 0}, {2 * half - 2.0f, 1.6f, 0.3f},
          "BorderSign");
}

// A checkpoint across the whole road with a small sign on the kerb of its travel.
void Borders::AddCheckpoint(ojson& objects, const Mark& m) {
    const Road& r = map_.roads[size_t(m.road)];
    glm::vec3 dir;
    const glm::vec3 c = CityGeometry::PointAt(r.line, m.at, &dir);
    // The road's line has one fixed direction. Turning `dir` for backward traffic makes local +z
    // the travel, so the kerb on the left is at -x in both cases.
    if (!m.forward) dir = -dir;
    const std::string id = "checkpoint_" + m.name;
    ojson& o = Object(objects, id, "Checkpoint " + m.name, "checkpoints");
    o["layer"] = "Zone";
    o["static"] = true;
    o["position"] = V3(c);
    o["rotation"] = Yaw(dir);
    o["components"] =
        ojson::array({Trigger({0, kZoneHeight * 0.5f, 0}, {r.width + 1, kZoneHeight, kCheckpointDepth}),
                      Component("Vant_CheckPoint", {{"map", map_.mapName}})});
    // Traffic keeps left: the sign stands on the left kerb (-x) of the travel.
    const float x = -(r.Half() + 0.6f);
    Piece(objects, id + "_post", "Checkpoint Post", id, {x, 1.2f, 0}, {0.12f, 2.4f, 0.12f}, "CrossingPost");
    Piece(objects, id + "_sign", "Checkpoint Sign", id, {x, 2.4f, 0}, {0.9f, 0.6f, 0.06f}, "CheckpointSign");
}

// A queue zone on the travel half of the road; a bus crawling in it is offered the queue's removal.
void Borders::AddQueue(ojson& objects, const Mark& m) {
    const Road& r = map_.roads[size_t(m.road)];
    glm::vec3 dir;
    // The point and direction come from the travel line, so `dir` already follows the traffic and
    // needs no turning as in AddCheckpoint.
    const glm::vec3 c = CityGeometry::PointAt(r.Travel(m.forward), m.at, &dir);
    const std::string id = "queue_" + m.name;
    ojson& o = Object(objects, id, "Queue Offer " + m.name, "queueOffers");
    o["layer"] = "Zone";
    o["static"] = true;
    o["position"] = V3(c);
    o["rotation"] = Yaw(dir);
    o["components"] = ojson::array(
        {Trigger({-r.Half() * 0.5f, kZoneHeight * 0.5f, 0}, {r.Half(), kZoneHeight, m.length}),
         Component("Vant_AdOffer", {{"speedThreshold", 0},
                                    {"checkIteration", kOfferInterval},
                                    {"text", ojson::array({"REMOVE THE QUEUE", "HAPUS ANTREAN"})},
                                    {"OnBusStop", Call("#" + id + ":Vant_AdOffer", "OfferVideoAd")}})});
}

// A railway line square across the road. In the crossing's frame +z runs along the road from its
// "from" to its "to", +x along the track (the right end); traffic keeps left, so the traffic going
// +z drives at -x and meets its arm, signal and blocker at -z.
void Borders::AddCrossing(ojson& objects, const Crossing& k) {
    const Road& r = map_.roads[size_t(k.road)];
    glm::vec3 dir;
    const glm::vec3 c = CityGeometry::PointAt(r.line, k.at, &dir);
    const std::string id = "crossing_" + k.name;
    const float half = r.Half(), edge = r.Half() + r.pavement;
    // One gap per cart, counting the one behind the engine: 4 carts give 12 + 4 * 9 = 48 m.
    const float trainLength = kEngineLength + float(k.carts) * (kCartLength + kCartGap);
    ojson& root = Object(objects, id, "Railway Crossing " + k.name, "crossings");
    const size_t rootAt = objects.size() - 1;  // `root` moves as the parts are added
    root["position"] = V3(c);
    root["rotation"] = Yaw(dir);

    // The track: ballast off the road, rails and sleepers over its whole length, a white sign per side.
    const float run = k.track + trainLength;
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        // The ballast starts where the pavement ends. With an edge at 6 and a run of 148, each
        // strip is 142 m long and centred at 77.
        const float from = edge, to = run;
        Piece(objects, fmt::format("{}_ballast{}", id, side), "Ballast", id,
              {s * (from + to) * 0.5f, 0.1f, 0}, {to - from, 0.3f, 3.4f}, "Ballast");
    }
    for (int rail = 0; rail < 2; ++rail)
        Piece(objects, fmt::format("{}_rail{}", id, rail), "Rail", id, {0, 0.3f, rail == 0 ? -0.72f : 0.72f},
              {2 * run, 0.14f, 0.1f}, "Rail");
    // Counts every step, including the ones skipped across the road and its pavement, so ids have
    // a gap there but stay unique.
    int sleeper = 0;
    for (float x = -run + 1; x < run; x += 2.5f, ++sleeper)
        if (std::abs(x) > edge)
            Piece(objects, fmt::format("{}_sleeper{}", id, sleeper), "Sleeper", id, {x, 0.24f, 0},
                  {0.3f, 0.1f, 2.4f}, "Sleeper");

    // The ends of the track and the checkpoints beyond the road.
    auto marker = [&](const char* suffix, const char* name, float x) {
        ojson& m = Object(objects, id + suffix, name, id);
        m["position"] = V3({x, 0.25f, 0});
    };
    marker("_right", "Right Side", k.track);
    marker("_left", "Left Side", -k.track);
    marker("_rightPos", "Right Checkpoint", edge + kClearBeyond);
    marker("_leftPos", "Left Checkpoint", -(edge + kClearBeyond));

    // Per direction of travel: an arm over its half of the road, a flashing signal on its kerb and
    // the blocker that holds it back (invisible, on the vehicles' layer so drivers see it ahead; kept
    // off the centre line, so the other lane's traffic does not take it for its own).
    ojson animators = ojson::array(), gates = ojson::array(), holds = ojson::array();
    for (int d = 0; d < 2; ++d) {
        const bool forward = d == 0;
        const std::string did = fmt::format("{}_{}", id, forward ? 'f' : 'b');
        // The direction's own frame: its traffic drives +z at -x.
        ojson& frame = Object(objects, did, forward ? "Forward Approach" : "Backward Approach", id);
        // Turning the frame by 180 degrees lets both directions use the same local coordinates
        // below; parts of the backward approach land on the opposite kerb and the far side of the
        // track.
        frame["rotation"] = ojson::array({0, forward ? 0 : 180, 0});
        ojson& arm = Object(objects, did + "_arm", "Barrier Arm", did);
        arm["layer"] = "Default";
        // This is the pivot, on the kerb 0.4 m outside the asphalt and 1 m up. The stripes are
        // children of the arm and move with it.
        arm["position"] = V3({-(half + 0.4f), 1.0f, -kArmSetBack});
        arm["components"] = ojson::array({Component("Animator", {{"controller", "CrossingArm"}})});
        // Raised it stands up; lowered it lies across the lane towards the centre line.
        const float armLength = half + 0.2f;
        // Four equal sections in alternating colours, upward from the pivot. For a 4.2 m arm each
        // is 1.05 m long, with centres at 0.525, 1.575, 2.625 and 3.675.
        for (int stripe = 0; stripe < 4; ++stripe)
            Piece(objects, fmt::format("{}_arm{}", did, stripe), "Arm", did + "_arm",
                  {0, armLength * (float(stripe) + 0.5f) / 4.0f, 0}, {0.16f, armLength / 4.0f, 0.16f},
                  stripe % 2 == 0 ? "CrossingArm" : "CrossingStripe");
        Piece(objects, did + "_armpost", "Arm Post", did, {-(half + 0.4f), 0.5f, -kArmSetBack},
              {0.3f, 1.0f, 0.3f}, "CrossingPost");
        Piece(objects, did + "_pole", "Signal Pole", did, {-(half + 1.4f), 1.6f, -kArmSetBack + 0.6f},
              {0.16f, 3.2f, 0.16f}, "CrossingPost");
        Piece(objects, did + "_cross", "Crossing Sign", did, {-(half + 1.4f), 3.3f, -kArmSetBack + 0.55f},
              {1.2f, 0.22f, 0.04f}, "CrossingSign");
        ojson& head = Object(objects, did + "_signal", "Signal", did);
        head["layer"] = "Default";
        head["position"] = V3({-(half + 1.4f), 2.5f, -kArmSetBack + 0.5f});
        head["rotation"] = ojson::array({0, 180, 0});
        head["components"] = ojson::array({Component("Animator", {{"controller", "CrossingSignal"}})});
        Piece(objects, did + "_signalboard", "Signal Board", did + "_signal", {0, 0, 0.05f},
              {0.9f, 0.36f, 0.06f}, "CrossingPost");
        for (int lamp = 0; lamp < 2; ++lamp) {
            ojson& l = Object(objects, fmt::format("{}_lamp{}", did, lamp),
                              lamp == 0 ? "LampLeft" : "LampRight", did + "_signal");
            l["layer"] = "Default";
            l["position"] = V3({lamp == 0 ? -0.27f : 0.27f, 0, 0});
            // Zero scale: the lamps show nothing until something scales them up.
            l["scale"] = ojson::array({0, 0, 0});
            l["components"] =
                ojson::array({Component("MeshFilter", {{"mesh", "Sphere"}}),
                              Component("MeshRenderer", {{"materials", ojson::array({"CrossingLamp"})}})});
        }
        ojson& blocker = Object(objects, did + "_blocker", "Crossing Blocker", did);
        blocker["layer"] = "Vehicle";
        // Placed 10 m up, so as written it is clear of the road. Along the travel it works out to
        // -4.5, half a metre before the arm and 2.5 m ahead of the hold zone's front.
        blocker["position"] = V3({-half * 0.5f, 10, -kArmSetBack - kBlockerSetBack + 2.5f});
        blocker["components"] = ojson::array({Component(
            "BoxCollider", {{"center", V3({0, 0.9f, 0})}, {"size", V3({half - 1.2f, 1.8f, 0.4f})}})});
        // Where the traffic of this direction waits while the crossing is closed.
        ojson& hold = Object(objects, did + "_hold", "Crossing Hold", did);
        hold["tag"] = "TrafficLamp";
        hold["layer"] = "Zone";
        // Starts switched off, as the crossing starts open; the gate receives these objects as its
        // "holdZones".
        hold["active"] = false;
        hold["components"] =
            ojson::array({Trigger({-half * 0.5f, kZoneHeight * 0.5f, kHoldStart - kHoldLength * 0.5f},
                                  {half, kZoneHeight, kHoldLength})});
        holds.push_back("#" + did + "_hold");
        // Arms and signals share one list, two entries per direction, while gates and holds get
        // one entry each.
        animators.push_back("#" + did + "_arm:Animator");
        animators.push_back("#" + did + "_signal:Animator");
        gates.push_back("#" + did + "_blocker");
    }

    // The train: an engine at its front (its origin) and the carts behind it along -z.
    const std::string tid = id + "_train";
    ojson& train = Object(objects, tid, "Train", id);
    const size_t trainAt = objects.size() - 1;
    train["active"] = false;
    // The origin is the train's front, placed level with the right end marker. The train is
    // inactive until something turns it on.
    train["position"] = V3({k.track, 0.3f, 0});
    Piece(objects, tid + "_engine", "Engine", tid, {0, 2.1f, -kEngineLength * 0.5f},
          {3.0f, 3.6f, kEngineLength}, "TrainEngine");
    Piece(objects, tid + "_cab", "Cab Window", tid, {0, 3.1f, -0.4f}, {2.6f, 0.9f, 0.2f}, "TrainWindow");
    // `z` is the front of the next cart: it starts one gap behind the engine, at -13, and drops by
    // 9 per cart.
    float z = -kEngineLength - kCartGap;
    for (int i = 0; i < k.carts; ++i) {
        const std::string cid = fmt::format("{}_cart{}", tid, i);
        Piece(objects, cid, "Cart", tid, {0, 2.0f, z - kCartLength * 0.5f}, {2.9f, 3.2f, kCartLength},
              "TrainCart");
        // Slightly wider than the cart, so the glass stands 3 cm proud on each side instead of
        // sharing the cart's faces.
        Piece(objects, cid + "_windows", "Cart Windows", tid, {0, 2.6f, z - kCartLength * 0.5f},
              {2.96f, 0.8f, kCartLength - 1.2f}, "TrainWindow");
        Piece(objects, cid + "_roof", "Cart Roof", tid, {0, 3.7f, z - kCartLength * 0.5f},
              {2.6f, 0.2f, kCartLength - 0.4f}, "TrainRoof");
        z -= kCartLength + kCartGap;
    }
    ojson& last = Object(objects, tid + "_last", "Last Cart", tid);
    // The loop leaves `z` one gap beyond the tail, so adding the gap back gives the end of the
    // last cart. With 4 carts `z` ends at -49 and the marker at -48, which is minus trainLength.
    last["position"] = V3({0, 0, z + kCartGap});
    // Goes through the index, since the pieces added above may have moved the array and left
    // `train` dangling.
    objects[trainAt]["components"] = ojson::array({Component(
        "AudioSource",
        {{"clip", "Train_Horn"}, {"playOnAwake", false}, {"spatialBlend", 1}, {"maxDistance", 400}})});

    // The queue zone on both approaches, and the wider zone whose entry sends a train.
    const std::string oid = id + "_queue";
    // Has no position of its own and so sits at the crossing's centre. The box is straight along
    // the crossing's z axis, 24 m to each side, and does not follow a bend in the road.
    ojson& offer = Object(objects, oid, "Crossing Queue Offer", id);
    offer["layer"] = "Zone";
    offer["components"] = ojson::array(
        {Trigger({0, kZoneHeight * 0.5f, 0}, {2 * half, kZoneHeight, 2 * kOfferReach}),
         Component("Vant_AdOffer", {{"speedThreshold", 0},
                                    {"checkIteration", kOfferInterval},
                                    {"text", ojson::array({"REMOVE THE TRAIN", "HAPUS KERETA"})},
                                    {"OnBusStop", Call("#" + oid + ":Vant_AdOffer", "OfferVideoAd")}})});
    // Reaches 60 m to each side, so an approaching bus enters it 36 m before the queue offer's
    // zone. Entering calls SetTrain on the gate component of the crossing's root.
    ojson& call = Object(objects, id + "_call", "Train Call", id);
    call["layer"] = "Zone";
    call["components"] =
        ojson::array({Trigger({0, kZoneHeight * 0.5f, 0}, {2 * half, kZoneHeight, 2 * kCallReach}),
                      Component("Vant_PlayerDetector",
                                {{"OnPlayerEnter", Call("#" + id + ":Vant_TrainGate", "SetTrain")}})});

    // Written last because it needs the animator, gate and hold lists gathered above, and through
    // the index because `root` is stale by now. A plain "#id" names an object, while "#id:Type"
    // names a component on it; each id must match one created earlier in this method.
    objects[rootAt]["components"] =
        ojson::array({Component("AudioSource", {{"clip", "Train_Bell"},
                                                {"loop", true},
                                                {"playOnAwake", false},
                                                {"spatialBlend", 1},
                                                {"maxDistance", 250}}),
                      Component("Vant_TrainGate", {{"posAnim", animators},
                                                   {"gate", gates},
                                                   {"train", "#" + tid},
                                                   {"rightSide", "#" + id + "_right:Transform"},
                                                   {"leftSide", "#" + id + "_left:Transform"},
                                                   {"rightPos", "#" + id + "_rightPos:Transform"},
                                                   {"leftPos", "#" + id + "_leftPos:Transform"},
                                                   {"lastCart", "#" + tid + "_last:Transform"},
                                                   {"speed", Num(k.speed)},
                                                   {"adOffer", "#" + oid + ":Vant_AdOffer"},
                                                   {"warningSignal", "#" + id + ":AudioSource"},
                                                   {"trainHorn", "#" + tid + ":AudioSource"},
                                                   {"holdZones", holds}})});
    // The direction turned to its right on the ground, which is the frame's +x: a road along (0,
    // 0, 1) gives (1, 0, 0).
    const glm::vec3 across = glm::normalize(glm::vec3(dir.z, 0, -dir.x));
    // Records the ground taken by the track. `run` is half of the rails' length, measured from the
    // crossing's centre. The entry exists only once Add has reached this crossing.
    areas_.push_back({c, across, run, 4});
}

}  // namespace mapgen
