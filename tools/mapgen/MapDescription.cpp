/*
 * Reads a city description's JSON into nodes, roads, places and routes, and logs mistakes as it
 * goes so that one run can report many. ReadRoads must come first: it fills nodes_ and roads_ and
 * the two name indexes, which ReadPlaces uses to turn names into positions in those vectors. Since
 * roads, places and routes hold such positions, the order of the vectors must not change
 * afterwards. The small readers between them check one value each, log what is wrong and hand back
 * a fallback, false or -1, and the caller decides whether the entry can still be kept.
 */
#include "mapgen/MapDescription.h"

#include "mapgen/Borders.h"
#include "mapgen/Lessons.h"
#include "mapgen/RoadRules.h"

#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"

#include <fmt/format.h>

#include <string_view>

namespace mapgen {

using json = nlohmann::json;

// An empty `where` stands for the description as a whole and leaves out its colon, giving "file:
// text" instead of "file: where: text".
void MapErrors::Add(const std::string& where, const std::string& text) {
    lines_.push_back(fmt::format("{}: {}{}{}", file_, where, where.empty() ? "" : ": ", text));
}

// True only when this call added no error; the count taken at the start leaves earlier errors out
// of it. An unknown top-level key, a bad map name, or a missing or empty "nodes" or "roads" ends
// the read early.
bool DescriptionReader::ReadRoads(const json& d) {
    const size_t before = errors_.count();
    std::set<std::string> keys = {"format", "name",   "origin",  "seed",      "ground",       "roadDefaults",
                                  "nodes",  "roads",  "stops",   "terminals", "spawns",       "queues",
                                  "crowds", "routes", "aiBuses", "rayCars",   "kinematicCars"};
    // The keys of the parts read elsewhere are let through here, or the check below would refuse
    // them as unknown. A new part has to add its keys in the same way. Begin and end come from two
    // calls, so Keys() must hand out the same lasting container each time.
    keys.insert(RoadRules::Keys().begin(), RoadRules::Keys().end());
    keys.insert(Borders::Keys().begin(), Borders::Keys().end());
    keys.insert(Lessons::Keys().begin(), Lessons::Keys().end());
    if (!Keys(d, keys, "")) return false;
    // A wrong format is logged but does not stop the read, so the mistakes further down are
    // reported as well.
    if (!d.contains("format") || d["format"] != 1) Error("", "\"format\" must be 1");
    if (!Name(d, "name", "", mapName_)) return false;
    if (d.contains("origin")) Point(d["origin"], "origin", origin_);
    if (d.contains("seed")) {
        // Passes 5 but refuses -5 and 5.0, and the seed then keeps the value it had.
        if (d["seed"].is_number_unsigned())
            seed_ = d["seed"].get<uint64_t>();
        else
            Error("", "\"seed\" must be a whole number");
    }
    if (auto g = d.find("ground"); g != d.end() && Keys(*g, {"center", "size"}, "ground")) {
        if (g->contains("center")) Point((*g)["center"], "ground", groundCentre_);
        glm::vec3 size;
        // Point puts the second number in z, so a size of [400, 300] arrives as x = 400 and z =
        // 300, and y is left out.
        if (g->contains("size") && Point((*g)["size"], "ground", size)) groundSize_ = {size.x, size.z};
    }
    // Each road starts as a copy of this one, so a value comes from the road itself, else from
    // "roadDefaults", else from Road's own initial value.
    Road defaults;
    if (auto rd = d.find("roadDefaults");
        rd != d.end() && Keys(*rd, {"width", "lanes", "pavement", "kerb"}, "roadDefaults")) {
        defaults.width = Number(*rd, "width", defaults.width, "roadDefaults", 3, 40);
        // The cast cuts off a fraction: 3.7 lanes become 3.
        defaults.lanes = int(Number(*rd, "lanes", float(defaults.lanes), "roadDefaults", 2, 8));
        defaults.pavement = Number(*rd, "pavement", defaults.pavement, "roadDefaults", 0, 10);
        defaults.kerb = Number(*rd, "kerb", defaults.kerb, "roadDefaults", 0, 0.5f);
    }

    auto nodes = d.find("nodes");
    if (nodes == d.end() || !nodes->is_object() || nodes->empty()) {
        Error("nodes", "expected an object of named points {\"A1\": [x, z], ...}");
        return false;
    }
    for (auto it = nodes->begin(); it != nodes->end(); ++it) {
        Node n;
        n.name = it.key();
        if (!trayek::Content::IsSafeName(n.name)) {
            Error("nodes", fmt::format("\"{}\" is not a name of letters, digits, '_' and '-'", n.name));
            // A node dropped here is missing from the index, so a road that names it gets an
            // "unknown node" error as well.
            continue;
        }
        if (!Point(it.value(), "nodes \"" + n.name + "\"", n.p)) continue;
        // The size before the push is the position the node is about to take. The JSON object is
        // walked in key order, so nodes are numbered by name, not by their order in the
        // description.
        nodeIndex_[n.name] = int(nodes_.size());
        nodes_.push_back(n);
    }

    auto roads = d.find("roads");
    if (roads == d.end() || !roads->is_array() || roads->empty()) {
        Error("roads", "expected an array of roads");
        return false;
    }
    for (size_t i = 0; i < roads->size(); ++i) {
        const json& o = (*roads)[i];
        std::string where = fmt::format("roads[{}]", i);
        if (!Keys(o,
                  {"name", "from", "to", "via", "width", "lanes", "pavement", "kerb", "buildings", "trees",
                   "lamps", "tall"},
                  where))
            continue;
        Road r = defaults;
        if (!Name(o, "name", where, r.name)) continue;
        where += fmt::format(" \"{}\"", r.name);
        // Only accepted roads are in the index, so the first accepted road keeps the name and a
        // later one is dropped.
        if (roadIndex_.count(r.name)) {
            Error(where, "the name is used twice");
            continue;
        }
        r.from = NodeIndex(o, "from", where);
        r.to = NodeIndex(o, "to", where);
        // Both ends are looked up before this test, so a road with two bad ends gets both errors.
        // It must come before the ends are used as positions in nodes_.
        if (r.from < 0 || r.to < 0) continue;
        if (r.from == r.to) {
            Error(where, "\"from\" and \"to\" are the same node");
            continue;
        }
        // The line runs from the `from` node through the via points in their given order to the
        // `to` node, so it has at least two points and its direction is the road's forward one.
        r.line.push_back(nodes_[size_t(r.from)].p);
        bool ok = true;
        if (auto via = o.find("via"); via != o.end()) {
            if (!via->is_array()) {
                Error(where, "\"via\" must be an array of points");
                ok = false;
            } else {
                for (const auto& v : *via) {
                    glm::vec3 p;
                    if (Point(v, where + " via", p))
                        r.line.push_back(p);
                    else
                        ok = false;
                }
            }
        }
        r.line.push_back(nodes_[size_t(r.to)].p);
        // Points that coincide would make a piece without a direction. With points at x = 0, 0.5
        // and 100 the first gap is 0.5 m, and the road is refused. The check runs even after a bad
        // via point, to report both.
        for (size_t k = 1; k < r.line.size(); ++k)
            if (glm::length(r.line[k] - r.line[k - 1]) < 1) {
                Error(where, "two of its points are less than a metre apart");
                ok = false;
            }
        if (!ok) continue;
        r.width = Number(o, "width", r.width, where, 3, 40);
        r.lanes = int(Number(o, "lanes", float(r.lanes), where, 2, 8));
        r.pavement = Number(o, "pavement", r.pavement, where, 0, 10);
        r.kerb = Number(o, "kerb", r.kerb, where, 0, 0.5f);
        r.buildings = Flag(o, "buildings", true, where);
        r.trees = Flag(o, "trees", true, where);
        r.lamps = Flag(o, "lamps", true, where);
        r.tall = Flag(o, "tall", false, where);
        // Measured once the line is complete, along its bends rather than straight from node to
        // node.
        r.length = CityGeometry::Length(r.line);
        // The name must be used before the next line, which moves the road and its strings away.
        roadIndex_[r.name] = int(roads_.size());
        roads_.push_back(std::move(r));
    }
    return errors_.count() == before;
}

// Logs each unknown key, not just the first. Callers give up the entry on false, so the lookups
// after it deal with an object that holds known keys only.
bool DescriptionReader::Keys(const json& o, const std::set<std::string>& allowed, const std::string& where) {
    if (!o.is_object()) {
        Error(where, fmt::format("expected an object, found {}", o.type_name()));
        return false;
    }
    bool ok = true;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!allowed.count(it.key())) {
            Error(where, fmt::format("unknown key \"{}\"", it.key()));
            ok = false;
        }
    }
    return ok;
}

// On failure `out` keeps its old value. The error tells a missing key ("none") from a bad value,
// which it prints as JSON.
bool DescriptionReader::Name(const json& o, const char* key, const std::string& where, std::string& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string() || !trayek::Content::IsSafeName(it->get<std::string>())) {
        Error(where, fmt::format("\"{}\" must be a name of letters, digits, '_' and '-', found {}", key,
                                 it == o.end() ? std::string("none") : it->dump()));
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A missing key gives the fallback silently; a wrong type or a value out of range gives it with an
// error. The limits themselves are accepted. The fallback is not checked against them, which lets
// ReadPlaces pass -1 for a range that starts at 0 and recognise a missing value.
float DescriptionReader::Number(const json& o, const char* key, float fallback, const std::string& where,
                                float min, float max) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max) {
        Error(where, fmt::format("\"{}\" must be a number from {} to {}, found {}", key, min, max,
                                 trayek::DescribeJson(*it)));
        return fallback;
    }
    return it->get<float>();
}

bool DescriptionReader::Flag(const json& o, const char* key, bool fallback, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    // Only JSON's true and false count; 1 or "true" is an error and gives the fallback.
    if (!it->is_boolean()) {
        Error(where, fmt::format("\"{}\" must be true or false, found {}", key, trayek::DescribeJson(*it)));
        return fallback;
    }
    return it->get<bool>();
}

bool DescriptionReader::Point(const json& j, const std::string& where, glm::vec3& out) {
    float x = 0, z = 0;
    std::string why;
    // The size is tested before the two elements are read, so a shorter array never reaches j[0]
    // or j[1].
    if (!j.is_array() || j.size() != 2 || !trayek::JsonFloat(j[0], x, why) ||
        !trayek::JsonFloat(j[1], z, why)) {
        Error(where, fmt::format("expected a point [x, z], found {}", trayek::DescribeJson(j)));
        return false;
    }
    // A city is a few kilometres across; a point far beyond would make roads of unbounded length
    // (and endless waypoints along them).
    constexpr float kMaxCoordinate = 100000.0f;
    // Each coordinate is tested on its own, and exactly 100000 still passes.
    if (std::abs(x) > kMaxCoordinate || std::abs(z) > kMaxCoordinate) {
        Error(where,
              fmt::format("the point [{}, {}] is more than {} m from the origin", x, z, kMaxCoordinate));
        return false;
    }
    // The description is flat: its two numbers become x and z, and the height is 0.
    out = glm::vec3(x, 0, z);
    return true;
}

// Callers must test for a negative result before using it, since -1 cast to size_t would index far
// past the end of nodes_.
int DescriptionReader::NodeIndex(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) {
        Error(where, fmt::format("\"{}\" must name a node", key));
        return -1;
    }
    auto n = nodeIndex_.find(it->get<std::string>());
    if (n == nodeIndex_.end()) {
        Error(where, fmt::format("\"{}\": unknown node \"{}\"", key, it->get<std::string>()));
        return -1;
    }
    return n->second;
}

// The index holds accepted roads only, so a place on a road that ReadRoads dropped is reported as
// being on an unknown road.
int DescriptionReader::RoadIndex(const json& o, const std::string& where) {
    auto it = o.find("road");
    if (it == o.end() || !it->is_string()) {
        Error(where, "\"road\" must name a road");
        return -1;
    }
    auto r = roadIndex_.find(it->get<std::string>());
    if (r == roadIndex_.end()) {
        Error(where, fmt::format("\"road\": unknown road \"{}\"", it->get<std::string>()));
        return -1;
    }
    return r->second;
}

// Reads one list of places into `out`. The three flags only widen the set of allowed keys; a key
// that a list does not allow is refused, so the matching field keeps its default there, such as 6
// spots or 5 cars.
void DescriptionReader::ReadPlaces(const json& d, const char* key, std::vector<Place>& out, bool stop,
                                   bool terminal, bool traffic) {
    auto list = d.find(key);
    if (list == d.end()) return;
    if (!list->is_array()) {
        Error(key, "expected an array");
        return;
    }
    std::set<std::string> allowed = {"name", "road", "toward", "at"};
    if (stop) allowed.insert({"spots", "maxNPC"});
    if (terminal) allowed.insert("map");
    if (traffic) allowed.insert("cars");
    // Recognised by the list's key, not by a flag: only AI buses may name a destination.
    const bool bus = std::string_view(key) == "aiBuses";
    if (bus) allowed.insert("destination");
    for (size_t i = 0; i < list->size(); ++i) {
        const json& o = (*list)[i];
        std::string where = fmt::format("{}[{}]", key, i);
        if (!Keys(o, allowed, where)) continue;
        Place p;
        if (!Name(o, "name", where, p.name)) continue;
        where += fmt::format(" \"{}\"", p.name);
        p.where = where;
        // Names need to be unique within one list only: "stops/A" and "terminals/A" can stand side
        // by side. The name stays taken even if the place is dropped further down.
        if (!placeNames_.insert(std::string(key) + "/" + p.name).second) {
            Error(where, "the name is used twice");
            continue;
        }
        p.road = RoadIndex(o, where);
        int toward = NodeIndex(o, "toward", where);
        // Both lookups run before this test, so a wrong road and a wrong node are reported
        // together.
        if (p.road < 0 || toward < 0) continue;
        const Road& r = roads_[size_t(p.road)];
        if (toward != r.to && toward != r.from) {
            Error(where, fmt::format("\"toward\": node \"{}\" is not an end of road \"{}\"",
                                     nodes_[size_t(toward)].name, r.name));
            continue;
        }
        p.forward = toward == r.to;
        // The fallback of -1 lies outside the accepted range, so a negative result means that no
        // usable distance was given. The upper limit here is only a coarse one; the fit on the
        // road itself is checked after all lists are read.
        p.at = Number(o, "at", -1, where, 0, 1e5f);
        if (p.at < 0) {
            Error(where, "\"at\" (metres along the road) is required");
            continue;
        }
        p.spots = int(Number(o, "spots", 6, where, 2, 12));
        p.maxNPC = int(Number(o, "maxNPC", 6, where, 0, 20));
        p.cars = int(Number(o, "cars", 5, where, 1, 12));
        // A terminal is its own place for the rule that a trip cannot end where it began: by
        // default its name, not the city's (a drive from the city's spawn point may end at the
        // first terminal it reaches).
        p.map = p.name;
        if (auto m = o.find("map"); m != o.end()) {
            if (!m->is_string() || m->get<std::string>().empty())
                Error(where,
                      "\"map\" must be a non-empty name: the place a trip from this terminal counts as "
                      "starting at (without it, the terminal's own name)");
            else
                p.map = m->get<std::string>();
        }
        // A missing destination is fine and leaves the field as it was; a bad one drops the whole
        // place.
        if (bus && o.contains("destination") && !Name(o, "destination", where, p.destination)) continue;
        out.push_back(p);
    }
}

// Reads the lists first, then checks that their places fit on the roads, then reads the routes. It
// needs the nodes and roads that ReadRoads collected.
void DescriptionReader::ReadPlaces(const json& d) {
    ReadPlaces(d, "stops", stops_, true, false);
    ReadPlaces(d, "terminals", terminals_, false, true);
    ReadPlaces(d, "spawns", spawns_, false, false);
    ReadPlaces(d, "queues", map_.queues, false, false, true);
    ReadPlaces(d, "crowds", map_.crowds, false, false, true);
    ReadPlaces(d, "aiBuses", map_.aiBuses, false, false);
    ReadPlaces(d, "rayCars", map_.rayCars, false, false);
    ReadPlaces(d, "kinematicCars", map_.kinematicCars, false, false);
    // `at` is the middle of the place: a 6 m place at 10 needs asphalt from 7 to 13 m, and
    // touching an end is allowed. A place that does not fit is reported but stays in its list, so
    // the errors decide whether the result can be used.
    auto checkFits = [&](const std::vector<Place>& places, float length) {
        for (const Place& p : places) {
            const Road& r = roads_[size_t(p.road)];
            float from = r.TravelStart(p.forward), to = r.TravelEnd(p.forward);
            if (p.at - length * 0.5f < from || p.at + length * 0.5f > to)
                Error(p.where,
                      fmt::format("\"at\" {} m: a place {} m long must lie within the asphalt of \"{}\", "
                                  "{:.1f} to {:.1f} m",
                                  p.at, length, r.name, from, to));
        }
    };
    checkFits(stops_, kStopZoneLength);
    checkFits(terminals_, kTerminalZoneLength);
    checkFits(spawns_, 14);
    checkFits(map_.crowds, 6);
    checkFits(map_.aiBuses, 12);
    checkFits(map_.rayCars, 6);
    checkFits(map_.kinematicCars, 6);
    for (const Place& q : map_.queues) {
        // The queue stands behind its front car, `cars` spots of 7 m.
        const Road& r = roads_[size_t(q.road)];
        // Unlike the other places, a queue is measured from its front: 5 cars at 40 reach back 35
        // m, so the asphalt must start at 5 m or before and go on to at least 43, 3 m past the
        // front.
        if (q.at - 7.0f * float(q.cars) < r.TravelStart(q.forward) || q.at + 3 > r.TravelEnd(q.forward))
            Error(q.where,
                  fmt::format("\"at\" {} m: a queue of {} cars must lie within the asphalt of \"{}\", "
                              "{:.1f} to {:.1f} m",
                              q.at, q.cars, r.name, r.TravelStart(q.forward), r.TravelEnd(q.forward)));
    }
    if (auto rl = d.find("routes"); rl != d.end()) {
        if (!rl->is_array()) Error("routes", "expected an array");
        // The type is tested again in the loop condition, so after the error above a wrong value
        // is not walked.
        for (size_t i = 0; rl->is_array() && i < rl->size(); ++i) {
            const json& o = (*rl)[i];
            std::string where = fmt::format("routes[{}]", i);
            if (!Keys(o, {"name", "nodes"}, where)) continue;
            Route route;
            if (!Name(o, "name", where, route.name)) continue;
            route.where = where + fmt::format(" \"{}\"", route.name);
            auto list = o.find("nodes");
            if (list == o.end() || !list->is_array() || list->size() < 2) {
                Error(route.where, "\"nodes\" must list at least two nodes");
                continue;
            }
            bool ok = true;
            for (const auto& n : *list) {
                // An entry that is not text takes the same path as an unknown name; asking it for
                // a string would throw.
                auto it = n.is_string() ? nodeIndex_.find(n.get<std::string>()) : nodeIndex_.end();
                if (it == nodeIndex_.end()) {
                    Error(route.where, fmt::format("unknown node {}", trayek::DescribeJson(n)));
                    // The loop goes on so that each unknown node of the route is reported, but a
                    // route with a gap is not kept. A node may come up more than once, so a route
                    // can end where it began.
                    ok = false;
                } else {
                    route.nodes.push_back(it->second);
                }
            }
            if (ok) routes_.push_back(route);
        }
    }
}

}  // namespace mapgen
