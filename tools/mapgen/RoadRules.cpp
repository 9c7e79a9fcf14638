#include "mapgen/RoadRules.h"

#include "platform/engine/Mathf.h"
#include "world/CityGeometry.h"

#include "mapgen/DescriptionFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace mapgen {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr float kLampRedPhaseLength = 8;  // metres before the stop line where waiting traffic stands
constexpr float kEntryLength = 10;        // a fine area's entry detector, before the stop line
constexpr float kExitLength = 6;          // its exit detector, past the stop line
constexpr float kZoneHeight = 4;
constexpr float kSignalPoleOut = 1.5f;   // metres from the kerb onto the pavement (at most half of it)
constexpr float kSignalPoleBack = 3;     // metres behind the stop line
constexpr float kFineSpotDistance = 30;  // metres into the next road
constexpr float kPumpLaneLength = 14;
constexpr float kPumpLaneGap = 6;
constexpr float kSpotLift = 0.3f;  // a bus put on a spot stands this far up, as spawn points do
constexpr float kTollPivotHeight = 4.5f;

double Num(float v) { return std::round(double(v) * 1000.0) / 1000.0 + 0.0; }
ojson V3(const glm::vec3& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z)}); }
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
ojson Rotation(const glm::quat& q) {
    glm::vec3 e = trayek::Mathf::EulerAngles(q);
    return ojson::array({Num(Wrap180(e.x)), Num(Wrap180(e.y)), Num(Wrap180(e.z))});
}
// Local +z along `d` on the ground, +x to its right.
ojson Yaw(const glm::vec3& d) {
    return ojson::array({0, Num(Wrap180(std::atan2(d.x, d.z) * trayek::Mathf::Rad2Deg)), 0});
}

ojson& Object(ojson& objects, const std::string& id, const std::string& name, const std::string& parent) {
    ojson o = ojson::object();
    o["id"] = id;
    o["name"] = name;
    if (!parent.empty()) o["parent"] = "#" + parent;
    objects.push_back(std::move(o));
    return objects.back();
}
ojson Component(const char* type, ojson fields = ojson::object()) {
    ojson c = ojson::object();
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}
// A drawn box (or sphere) of `material`, solid when `collide`.
ojson& Piece(ojson& objects, const std::string& id, const std::string& name, const std::string& parent,
             const glm::vec3& at, const glm::vec3& size, const char* material, bool collide = false,
             const char* mesh = "Box") {
    ojson& o = Object(objects, id, name, parent);
    o["layer"] = "Default";
    o["position"] = V3(at);
    o["scale"] = V3(size);
    ojson list = ojson::array();
    list.push_back(Component("MeshFilter", {{"mesh", mesh}}));
    list.push_back(Component("MeshRenderer", {{"materials", ojson::array({material})}}));
    if (collide) list.push_back(Component("BoxCollider"));
    o["components"] = list;
    return o;
}
ojson Trigger(const glm::vec3& centre, const glm::vec3& size) {
    return Component("BoxCollider", {{"isTrigger", true}, {"center", V3(centre)}, {"size", V3(size)}});
}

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

}  // namespace

const std::vector<std::string>& RoadRules::Keys() {
    static const std::vector<std::string> keys = {"lights", "fines", "fuelStations", "tolls"};
    return keys;
}

void RoadRules::Read(const json& d) {
    const DescriptionFields fields(map_, errors_);
    auto list = [&](const char* key) { return fields.List(d, key); };
    auto node = [&](const json& o, const std::string& where) { return fields.Node(o, where); };
    auto road = [&](const json& o, const std::string& where) { return fields.Road(o, where); };
    auto number = [&](const json& o, const char* key, float fallback, float min, float max,
                      const std::string& where) { return fields.Number(o, key, fallback, min, max, where); };
    auto name = [&](const json& o, const std::string& where, std::string& out) {
        return fields.Name(o, where, out);
    };

    std::set<int> lit;
    if (const json* l = list("lights"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("lights[{}]", i);
            if (!Allowed(o, {"node", "green", "red"}, where, errors_)) continue;
            Light light;
            light.where = where;
            light.node = node(o, where);
            if (light.node < 0) continue;
            if (network_.ends()[size_t(light.node)].size() < 3) {
                Error(where, "traffic lights stand at junctions of three or more roads");
                continue;
            }
            if (!lit.insert(light.node).second) {
                Error(where, "the node has lights already");
                continue;
            }
            light.green = number(o, "green", light.green, 3, 120, where);
            light.red = number(o, "red", light.red, 3, 120, where);
            lights_.push_back(light);
        }
    if (const json* l = list("fines"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("fines[{}]", i);
            if (!Allowed(o, {"node", "road"}, where, errors_)) continue;
            Fine f;
            f.where = where;
            f.node = node(o, where);
            f.road = road(o, where);
            if (f.node < 0 || f.road < 0) continue;
            const Road& r = map_.roads[size_t(f.road)];
            if (r.from != f.node && r.to != f.node)
                Error(where, fmt::format("road \"{}\" does not meet node \"{}\"", r.name,
                                         map_.nodes[size_t(f.node)].name));
            else if (!lit.count(f.node))
                Error(where, "a fine area needs traffic lights at its node");
            else
                fines_.push_back(f);
        }
    if (const json* l = list("fuelStations"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("fuelStations[{}]", i);
            if (!Allowed(o, {"name", "road", "toward", "at"}, where, errors_)) continue;
            Station s;
            if (!name(o, where, s.name)) continue;
            s.where = where += fmt::format(" \"{}\"", s.name);
            s.road = road(o, where);
            if (s.road < 0) continue;
            const Road& r = map_.roads[size_t(s.road)];
            auto t = o.find("toward");
            if (t == o.end() || !t->is_string() || !map_.nodeIndex.count(t->get<std::string>()) ||
                (map_.nodeIndex.at(t->get<std::string>()) != r.from &&
                 map_.nodeIndex.at(t->get<std::string>()) != r.to)) {
                Error(where, fmt::format("\"toward\" must name an end of road \"{}\"", r.name));
                continue;
            }
            s.forward = map_.nodeIndex.at(t->get<std::string>()) == r.to;
            s.at = number(o, "at", -1, 0, 1e5f, where);
            const float length = 2 * kPumpLaneLength + kPumpLaneGap;
            if (s.at < r.TravelStart(s.forward) || s.at + length > r.TravelEnd(s.forward)) {
                Error(where, fmt::format("\"at\": the station's {} m must lie within the asphalt of \"{}\", "
                                         "{:.1f} to {:.1f} m",
                                         length, r.name, r.TravelStart(s.forward), r.TravelEnd(s.forward)));
                continue;
            }
            stations_.push_back(s);
        }
    if (const json* l = list("tolls"))
        for (size_t i = 0; i < l->size(); ++i) {
            const json& o = (*l)[i];
            std::string where = fmt::format("tolls[{}]", i);
            if (!Allowed(o, {"name", "road", "at"}, where, errors_)) continue;
            Toll t;
            if (!name(o, where, t.name)) continue;
            t.where = where += fmt::format(" \"{}\"", t.name);
            t.road = road(o, where);
            if (t.road < 0) continue;
            const Road& r = map_.roads[size_t(t.road)];
            t.at = number(o, "at", -1, 0, 1e5f, where);
            if (t.at < r.trim[0] + 15 || t.at > r.length - r.trim[1] - 15) {
                Error(where,
                      fmt::format("\"at\" must leave 15 m of asphalt on both sides, {:.1f} to {:.1f} m",
                                  r.trim[0] + 15, r.length - r.trim[1] - 15));
                continue;
            }
            tolls_.push_back(t);
        }
}

void RoadRules::AddPalette(ojson& objects) {
    ojson& palette = Object(objects, "roadRulesPalette", "Road Rule Materials", "map");
    ojson materials = ojson::array();
    const struct {
        const char *name, *colour, *emission;
    } list[] = {
        {"LampRed", "#ff3b2a", "#ff2a14"},    {"LampYellow", "#ffc62a", "#ffb000"},
        {"LampGreen", "#3bff6a", "#10e050"},  {"LampHousing", "#1b1d20", nullptr},
        {"SignalPole", "#4a4f55", nullptr},   {"TilangPad", "#e8641a", "#5a2206"},
        {"TilangSign", "#f4f4f0", "#3a3a36"}, {"PoliceBlue", "#1f3f8f", nullptr},
        {"PumpIsland", "#c9c9c4", nullptr},   {"Pump", "#d42a22", nullptr},
        {"FuelCanopy", "#f2f2ee", "#202020"}, {"FuelSign", "#d42a22", "#601008"},
        {"Kiosk", "#e4dccb", nullptr},        {"TollCanopy", "#2d5e8e", nullptr},
        {"TollBooth", "#d9d4c7", nullptr},    {"Boom", "#e23a2a", "#3a0a06"},
        {"BoomPost", "#f0c000", nullptr},     {"BoomWhite", "#f4f4f0", "#303030"},
    };
    for (const auto& m : list) {
        ojson entry = {{"name", m.name}, {"color", m.colour}};
        if (m.emission) entry["emissionColor"] = m.emission;
        materials.push_back(entry);
    }
    palette["components"] = ojson::array({Component("MeshRenderer", {{"materials", materials}})});
}

const RoadRules::Fine* RoadRules::FineAt(int node, int road) const {
    for (const Fine& f : fines_)
        if (f.node == node && f.road == road) return &f;
    return nullptr;
}

void RoadRules::Add(ojson& objects) {
    if (lights_.empty() && stations_.empty() && tolls_.empty()) return;
    AddPalette(objects);
    for (const char* group : {"lights", "fineAreas", "fuelStations", "tolls"}) {
        ojson& g = Object(objects, group, group, "map");
        g["name"] = std::string(1, char(std::toupper(group[0]))) + (group + 1);
        g["static"] = true;
    }
    for (const Light& l : lights_) AddLight(objects, l);
    for (const Station& s : stations_) AddStation(objects, s);
    for (const Toll& t : tolls_) AddToll(objects, t);
}

// The approaches along one street share a phase; the crossing ones run the other way round.
void RoadRules::AddLight(ojson& objects, const Light& light) {
    const auto& ends = network_.ends()[size_t(light.node)];
    const glm::vec3 first = ends.front().dir;
    for (const RoadEnd& e : ends) AddApproach(objects, light, e, std::abs(glm::dot(e.dir, first)) > 0.7f);
}

// In the light's frame: +z the way traffic arrives, the arriving lanes at -x (traffic keeps left).
// The pole stands on the pavement behind the stop line, out of the way of the vehicles that turn
// round the kerb corner at the road's end (a bus's front swings over it; the rays of the traffic
// do not look for poles).
RoadRules::Approach RoadRules::ApproachOf(const RoadEnd& end) const {
    const Road& r = map_.roads[size_t(end.road)];
    // Traffic arriving at the node: a road that starts here is driven towards its start.
    const bool forward = !end.atStart;
    Approach a;
    a.centre = CityGeometry::PointAt(r.Travel(forward), r.TravelEnd(forward) - 1, &a.dir);
    a.pole = {-r.Half() - std::min(kSignalPoleOut, r.pavement * 0.5f), 0, -kSignalPoleBack};
    return a;
}

void RoadRules::AddApproach(ojson& objects, const Light& light, const RoadEnd& end, bool firstGreen) {
    const Road& r = map_.roads[size_t(end.road)];
    const Node& n = map_.nodes[size_t(light.node)];
    const Approach here = ApproachOf(end);
    const glm::vec3 centre = here.centre, dir = here.dir;
    const float half = r.Half();
    const std::string id = fmt::format("light_{}_{}", n.name, r.name);
    ojson& root = Object(objects, id, fmt::format("Traffic Light {} {}", n.name, r.name), "lights");
    root["static"] = true;
    root["position"] = V3(centre);
    root["rotation"] = Yaw(dir);
    // Adding the light's parts grows `objects`, which moves its elements: found again by place.
    const size_t rootAt = objects.size() - 1;

    const float kerbX = here.pole.x, poleZ = here.pole.z;
    Piece(objects, id + "_pole", "Pole", id, {kerbX, 2.6f, poleZ}, {0.16f, 5.2f, 0.16f}, "SignalPole", true);
    ojson reds = ojson::array(), yellows = ojson::array(), greens = ojson::array();
    auto head = [&](const std::string& hid, const glm::vec3& at) {
        Piece(objects, hid, "Signal Head", id, at, {0.46f, 1.3f, 0.36f}, "LampHousing");
        const std::pair<const char*, float> lamps[] = {{"Red", 0.4f}, {"Yellow", 0}, {"Green", -0.4f}};
        for (const auto& [colour, y] : lamps) {
            std::string lid = hid + "_" + colour;
            for (auto& c : lid) c = char(std::tolower(c));
            ojson& lamp = Piece(objects, lid, std::string(colour) + " Lamp", id, at + glm::vec3(0, y, -0.2f),
                                {0.3f, 0.3f, 0.12f}, (std::string("Lamp") + colour).c_str(), false, "Sphere");
            const bool on =
                std::string(colour) == "Red" ? !firstGreen : std::string(colour) == "Green" && firstGreen;
            lamp["active"] = on;
            (std::string(colour) == "Red"      ? reds
             : std::string(colour) == "Yellow" ? yellows
                                               : greens)
                .push_back("#" + lid);
        }
    };
    head(id + "_head", {kerbX, 4.6f, poleZ});
    if (r.PerSide() > 1) {
        // A mast arm over the arriving lanes with a second head.
        const float reach = half * 0.5f;
        Piece(objects, id + "_arm", "Arm", id, {(kerbX - reach) * 0.5f, 5.3f, poleZ},
              {std::abs(kerbX + reach), 0.12f, 0.12f}, "SignalPole");
        head(id + "_head2", {-reach, 4.7f, poleZ});
    }
    // A third head across the junction, back to back with the one on the pole of the approach
    // straight ahead: a driver halted at the stop line sees it through the windscreen, where the
    // near heads are above and behind the cab.
    for (const RoadEnd& other : network_.ends()[size_t(light.node)]) {
        if (glm::dot(other.dir, end.dir) > -0.9f) continue;
        const Approach across = ApproachOf(other);
        const glm::vec3 right(dir.z, 0, -dir.x), acrossRight(across.dir.z, 0, -across.dir.x);
        const glm::vec3 pole =
            across.centre + acrossRight * across.pole.x + across.dir * (across.pole.z + 0.4f);
        const glm::vec3 d = pole - centre;
        head(id + "_far", {glm::dot(d, right), 4.6f, glm::dot(d, dir)});
        break;
    }

    // The red-phase volume: on exactly while red, where waiting traffic stands.
    const std::string red = id + "_red";
    ojson& zone = Object(objects, red, "Red Phase", id);
    zone["tag"] = "TrafficLamp";
    zone["layer"] = "Zone";
    zone["active"] = !firstGreen;
    zone["components"] =
        ojson::array({Trigger({-half * 0.5f, kZoneHeight * 0.5f, -kLampRedPhaseLength * 0.5f},
                              {half, kZoneHeight, kLampRedPhaseLength})});

    const float first = firstGreen ? light.green : light.red;
    const float second = firstGreen ? light.red : light.green;
    objects[rootAt]["components"] =
        ojson::array({Component("Vant_TrafficLamp", {{"redPhaseObject", "#" + red},
                                                     {"redLights", reds},
                                                     {"yellowLights", yellows},
                                                     {"greenLights", greens},
                                                     {"redLightDuration", Num(firstGreen ? second : first)},
                                                     {"greenLightDuration", Num(firstGreen ? first : second)},
                                                     {"isRed", !firstGreen},
                                                     {"isCountDown", true}})});

    if (!FineAt(light.node, end.road)) return;
    // A fine area: the entry detector lives in the red phase, so only a bus that drives in while it
    // is red is registered, and the registration goes when the light turns green.
    const std::string entry = id + "_entry";
    ojson& in = Object(objects, entry, "Tilang Entry", red);
    in["layer"] = "Zone";
    in["components"] = ojson::array(
        {Trigger({-half * 0.5f, kZoneHeight * 0.5f, -kEntryLength * 0.5f}, {half, kZoneHeight, kEntryLength}),
         Component("Vant_TilangDetector", {{"isEnter", true}})});
    const std::string spot = id + "_spot";
    ojson& out = Object(objects, id + "_exit", "Tilang Exit", id);
    out["layer"] = "Zone";
    out["components"] = ojson::array(
        {Trigger({-half * 0.5f, kZoneHeight * 0.5f, kExitLength * 0.5f}, {half, kZoneHeight, kExitLength}),
         Component("Vant_TilangDetector", {{"isEnter", false}, {"tilangSpot", "#" + spot + ":Transform"}})});
    AddFineSpot(objects, spot, light.node, end);
}

// The fine spot at the kerb of the road straight on, past the junction; its local up is the way the
// fined bus faces.
void RoadRules::AddFineSpot(ojson& objects, const std::string& id, int node, const RoadEnd& approach) {
    const RoadEnd* ahead = nullptr;
    float best = 2;
    for (const RoadEnd& e : network_.ends()[size_t(node)]) {
        if (e.road == approach.road) continue;
        float d = glm::dot(e.dir, approach.dir);  // straight on points away from the approach
        if (d < best) best = d, ahead = &e;
    }
    if (!ahead) ahead = &approach;
    const Road& r = map_.roads[size_t(ahead->road)];
    const bool forward = ahead->atStart;  // leaving the node
    std::vector<glm::vec3> travel = r.Travel(forward);
    glm::vec3 dir;
    const float at = std::min(r.TravelStart(forward) + kFineSpotDistance, r.TravelEnd(forward) - 10);
    glm::vec3 p = CityGeometry::PointAt(travel, at, &dir);
    const glm::vec3 left = CityGeometry::LeftOf(dir);
    p += left * (r.Half() - r.LaneWidth() * 0.5f);
    const glm::vec3 up(0, 1, 0);
    const glm::quat q = glm::quat_cast(glm::mat3(glm::cross(dir, up), dir, up));
    ojson& o = Object(objects, id, "Tilang Spot", "fineAreas");
    o["static"] = true;
    o["position"] = V3(p + glm::vec3(0, kSpotLift, 0));
    o["rotation"] = Rotation(q);
    // In the spot's frame: y along the road, z up, -x towards the kerb.
    const float lw = r.LaneWidth();
    Piece(objects, id + "_pad", "Tilang Pad", id, {0, 0, -kSpotLift + 0.02f}, {lw - 0.4f, 13, 0.02f},
          "TilangPad");
    const float kerb = -(lw * 0.5f + 0.7f);
    Piece(objects, id + "_post", "Tilang Post", id, {kerb, 3, 1.3f - kSpotLift}, {0.1f, 0.1f, 2.6f},
          "SignalPole");
    Piece(objects, id + "_sign", "Tilang Sign", id, {kerb, 3, 2.7f - kSpotLift}, {0.9f, 0.06f, 0.7f},
          "TilangSign");
    Piece(objects, id + "_band", "Tilang Band", id, {kerb, 2.96f, 2.5f - kSpotLift}, {0.9f, 0.04f, 0.18f},
          "PoliceBlue");
    areas_.push_back({p + left * (lw * 0.5f + 0.7f), dir, 8, 1.5f});
}

// Two pump lanes one after the other along the kerbside lane, each with its island of pumps on the
// pavement, under one canopy, with the kiosk behind.
void RoadRules::AddStation(ojson& objects, const Station& s) {
    const Road& r = map_.roads[size_t(s.road)];
    std::vector<glm::vec3> travel = r.Travel(s.forward);
    const std::string id = "fuel_" + s.name;
    const float lw = r.LaneWidth();
    const glm::vec3 up(0, 1, 0);
    glm::vec3 mid = CityGeometry::PointAt(travel, s.at + kPumpLaneLength + kPumpLaneGap * 0.5f);
    glm::vec3 midDir;
    CityGeometry::PointAt(travel, s.at + kPumpLaneLength + kPumpLaneGap * 0.5f, &midDir);
    ojson& root = Object(objects, id, "SPBU " + s.name, "fuelStations");
    root["static"] = true;
    for (int k = 0; k < 2; ++k) {
        const float at = s.at + kPumpLaneLength * 0.5f + float(k) * (kPumpLaneLength + kPumpLaneGap);
        glm::vec3 dir;
        glm::vec3 c = CityGeometry::PointAt(travel, at, &dir);
        const glm::vec3 left = CityGeometry::LeftOf(dir);
        const glm::vec3 kerb = c + left * r.Half();
        // As a stop: local down points at the road (right of a bus in the lane), forward up.
        const glm::quat q = glm::quat_cast(glm::mat3(glm::cross(left, up), left, up));
        const std::string lane = fmt::format("{}_lane{}", id, k);
        ojson& z = Object(objects, lane, fmt::format("Pump Lane {}", k + 1), id);
        z["layer"] = "Zone";
        z["position"] = V3(kerb);
        z["rotation"] = Rotation(q);
        z["components"] =
            ojson::array({Trigger({0, -lw * 0.5f, kZoneHeight * 0.5f}, {kPumpLaneLength, lw, kZoneHeight}),
                          Component("Vant_PomBehaviour", {{"speedThreshold", 0}, {"checkIteration", 0.5}})});
        // The island on the pavement beside the lane (frame: x against the travel, y away from the
        // road, z up).
        Piece(objects, lane + "_island", "Pump Island", lane, {0, 1.1f, r.kerb + 0.12f}, {8, 1.2f, 0.24f},
              "PumpIsland", true);
        for (int p = 0; p < 2; ++p)
            Piece(objects, fmt::format("{}_pump{}", lane, p), "Pump", lane,
                  {p == 0 ? -2.2f : 2.2f, 1.1f, r.kerb + 1.1f}, {0.8f, 0.6f, 1.8f}, "Pump", true);
        Piece(objects, lane + "_post", "Canopy Post", lane, {0, 1.1f, r.kerb + 2.7f}, {0.35f, 0.35f, 5.2f},
              "SignalPole");
    }
    // The canopy over both lanes and the islands, the kiosk and the sign, in a frame along the road.
    const glm::vec3 left = CityGeometry::LeftOf(midDir);
    const glm::vec3 kerbMid = mid + left * r.Half();
    ojson& frame = Object(objects, id + "_frame", "Forecourt", id);
    frame["position"] = V3(kerbMid);
    frame["rotation"] = Yaw(midDir);
    const float length = 2 * kPumpLaneLength + kPumpLaneGap;
    // In this frame: +z along the travel, -x towards the pavement.
    Piece(objects, id + "_canopy", "Canopy", id + "_frame", {-0.5f, 5.5f + r.kerb, 0},
          {lw + 4, 0.35f, length + 2}, "FuelCanopy");
    Piece(objects, id + "_fascia", "Canopy Fascia", id + "_frame", {-0.5f, 5.15f + r.kerb, 0},
          {lw + 4.05f, 0.4f, length + 2.05f}, "FuelSign");
    Piece(objects, id + "_kiosk", "Kiosk", id + "_frame", {-(r.pavement + 4), 1.6f, 0}, {6, 3.2f, 12},
          "Kiosk", true);
    Piece(objects, id + "_signPole", "Sign Pole", id + "_frame",
          {-(r.pavement - 0.4f), 3, -length * 0.5f - 3}, {0.25f, 6, 0.25f}, "SignalPole");
    Piece(objects, id + "_sign", "SPBU Sign", id + "_frame", {-(r.pavement - 0.4f), 6.4f, -length * 0.5f - 3},
          {0.3f, 1.6f, 2.2f}, "FuelSign");
    areas_.push_back(
        {kerbMid + left * (r.pavement * 0.5f + 4), midDir, length * 0.5f + 6, r.pavement * 0.5f + 7});
}

// A boom's arm from its pivot along +x, `length` metres: red and white bands about half a metre
// each, thick enough to read from the approach, with a red tip.
void RoadRules::AddBoomArm(ojson& objects, const std::string& boom, float length) {
    const int bands = std::max(3, int(std::lround(length / 0.5f)) | 1);
    const float band = length / float(bands);
    for (int k = 0; k < bands; ++k)
        Piece(objects, fmt::format("{}_arm{}", boom, k), "Arm", boom, {band * (float(k) + 0.5f), 0, 0},
              {band, 0.22f, 0.12f}, k % 2 == 0 ? "Boom" : "BoomWhite");
}

// Both directions of a road stop at a row of toll gates, one per lane, under one canopy. Each gate
// faces the traffic it takes toll from; its rays look from a point 4.5 m up: back along the lane
// (ray C), down (ray B) and down towards the leaving side (ray A).
void RoadRules::AddToll(ojson& objects, const Toll& t) {
    const Road& r = map_.roads[size_t(t.road)];
    glm::vec3 dir;
    const glm::vec3 c = CityGeometry::PointAt(r.line, t.at, &dir);
    const std::string id = "toll_" + t.name;
    ojson& root = Object(objects, id, "Toll " + t.name, "tolls");
    root["static"] = true;
    root["position"] = V3(c);
    root["rotation"] = Yaw(dir);
    const float half = r.Half(), lw = r.LaneWidth();
    // In the plaza's frame: +z along the road's from -> to, -x its left.
    Piece(objects, id + "_canopy", "Toll Canopy", id, {0, 6.6f, 0}, {r.width + 2 * r.pavement, 0.4f, 8},
          "TollCanopy");
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -1.0f : 1.0f) * (half + r.pavement * 0.5f);
        Piece(objects, fmt::format("{}_booth{}", id, side), "Toll Booth", id, {x, 1.4f, 0},
              {1.8f, 2.8f, 3.2f}, "TollBooth", true);
        Piece(objects, fmt::format("{}_column{}", id, side), "Toll Column", id, {x, 3.3f, 3.4f},
              {0.4f, 6.6f, 0.4f}, "SignalPole");
    }
    for (bool forward : {true, false}) {
        for (int lane = 0; lane < r.PerSide(); ++lane) {
            const float lateral = lw * (float(lane) + 0.5f);  // left of the travel
            const float x = forward ? -lateral : lateral;
            const std::string gid = fmt::format("{}_{}{}", id, forward ? 'f' : 'b', lane);
            ojson& g = Object(objects, gid, fmt::format("Toll Gate {}{}", forward ? 'f' : 'b', lane), id);
            const size_t gateAt = objects.size() - 1;  // `g` moves as the gate's parts are added
            g["position"] = V3({x, 0, 0});
            // The gate's +z looks at the traffic it takes toll from.
            g["rotation"] = ojson::array({0, forward ? 180 : 0, 0});
            // In the gate's frame +x is the left of the traffic; the boom's post stands on its right.
            const float post = -lw * 0.5f + 0.2f;
            Piece(objects, gid + "_post", "Boom Post", gid, {post, 0.6f, 0}, {0.3f, 1.2f, 0.3f}, "BoomPost");
            ojson& boom = Object(objects, gid + "_boom", "Boom", gid);
            boom["layer"] = "Default";
            boom["position"] = V3({post, 1.15f, 0});
            boom["components"] = ojson::array({Component("Animator", {{"controller", "TollGate"}})});
            AddBoomArm(objects, gid + "_boom", lw - 0.5f);
            // The barrier that holds traffic back: invisible, raised 5 m while open; the striped
            // arm above is what the driver sees rise.
            ojson& bar = Object(objects, gid + "_bar", "Barrier", gid);
            // On the zone layer, whose solid bodies the AI cars' rays see, so traffic stops before it.
            bar["layer"] = "Zone";
            bar["position"] = V3({0, 1.1f, 0.4f});
            bar["scale"] = V3({lw - 0.4f, 0.3f, 0.3f});
            bar["components"] = ojson::array({Component("BoxCollider")});
            ojson& pivot = Object(objects, gid + "_pivot", "Sensor", gid);
            pivot["position"] = V3({0, kTollPivotHeight, 0});
            pivot["rotation"] = ojson::array({-20, 180, 0});
            objects[gateAt]["components"] = ojson::array(
                {Component("Vant_TollGate", {{"gate", "#" + gid + "_bar"},
                                             {"pivot", "#" + gid + "_pivot:Transform"},
                                             {"vehicleLayers", ojson::array({"Player", "Vehicle"})},
                                             {"closeRayLength", 13},
                                             {"openRayLength", 12},
                                             {"plang", "#" + gid + "_boom:Animator"}})});
        }
    }
    areas_.push_back({c, dir, 6, half + r.pavement + 1});
}

}  // namespace mapgen
