/*
 * Turns the "lessons" array of a city description into trigger boxes in the generated map's object
 * list. Read checks each entry against the roads and nodes held by map_ and keeps the good ones in
 * zones_; Add then turns each kept zone into a JSON object standing on its road. The map's roads,
 * with their lengths and trims, must therefore be final before Read, and Read must come before
 * Add. A mistake inside an entry goes to errors_ and drops that entry alone.
 */
#include "mapgen/Lessons.h"

#include "world/CityGeometry.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

namespace mapgen {

namespace {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr float kZoneLength = 4;
constexpr float kZoneHeight = 4;

// Three decimals keep float noise out of the written map (1.23456 becomes 1.235). Adding 0.0 turns
// a negative zero, as from -0.0001, into a plain zero.
double Num(float v) { return std::round(double(v) * 1000.0) / 1000.0 + 0.0; }
}  // namespace

const std::vector<std::string>& Lessons::Keys() {
    static const std::vector<std::string> keys = {"lessons"};
    return keys;
}

void Lessons::Read(const json& d) {
    auto it = d.find("lessons");
    if (it == d.end()) return;
    if (!it->is_array()) {
        errors_.Add("lessons", "expected an array");
        return;
    }
    static const std::set<std::string> names = {"TrafficLamp", "Halte", "Bensin", "SPBU", "Mundur"};
    static const std::set<std::string> allowed = {"lesson", "road", "toward", "at"};
    for (size_t i = 0; i < it->size(); ++i) {
        const json& o = (*it)[i];
        const std::string where = fmt::format("lessons[{}]", i);
        if (!o.is_object()) {
            errors_.Add(where, "expected an object");
            continue;
        }
        // A bad key or lesson name only clears this flag, so the checks below still run and can
        // report more about the same entry. A bad road, end or distance leaves the loop at once,
        // because the steps after it need the value.
        bool ok = true;
        for (auto k = o.begin(); k != o.end(); ++k)
            if (!allowed.count(k.key())) {
                errors_.Add(where, fmt::format("unknown key \"{}\"", k.key()));
                ok = false;
            }
        Zone z;
        if (!o.contains("lesson") || !o["lesson"].is_string() ||
            !names.count(o["lesson"].get<std::string>())) {
            errors_.Add(where, "\"lesson\" must be one of TrafficLamp, Halte, Bensin, SPBU, Mundur");
            ok = false;
        } else {
            z.lesson = o["lesson"].get<std::string>();
        }
        if (!o.contains("road") || !o["road"].is_string() ||
            !map_.roadIndex.count(o["road"].get<std::string>())) {
            errors_.Add(where, "\"road\" must name a road");
            continue;
        }
        z.road = map_.roadIndex.at(o["road"].get<std::string>());
        const Road& r = map_.roads[size_t(z.road)];
        const auto toward = o.find("toward");
        if (toward == o.end() || !toward->is_string() || !map_.nodeIndex.count(toward->get<std::string>()) ||
            (map_.nodeIndex.at(toward->get<std::string>()) != r.from &&
             map_.nodeIndex.at(toward->get<std::string>()) != r.to)) {
            errors_.Add(where, fmt::format("\"toward\" must name an end of road \"{}\"", r.name));
            continue;
        }
        z.forward = map_.nodeIndex.at(toward->get<std::string>()) == r.to;
        // Both trims come off the length: a 200 m road trimmed by 8 and 12 m takes `at` from 0 to
        // 180.
        const float length = r.length - r.trim[0] - r.trim[1];
        if (!o.contains("at") || !o["at"].is_number() || o["at"].get<float>() < 0 ||
            o["at"].get<float>() > length) {
            errors_.Add(where, fmt::format("\"at\" must be a number from 0 to {} (the length of \"{}\")",
                                           std::floor(length), r.name));
            continue;
        }
        z.at = o["at"].get<float>();
        if (ok) zones_.push_back(z);
    }
}

void Lessons::Add(ojson& objects) const {
    if (zones_.empty()) return;
    ojson group = ojson::object();
    group["id"] = "lessons";
    group["name"] = "Lessons";
    group["parent"] = "#map";
    group["static"] = true;
    objects.push_back(group);
    int n = 0;
    for (const Zone& z : zones_) {
        const Road& r = map_.roads[size_t(z.road)];
        glm::vec3 dir;
        const glm::vec3 c = CityGeometry::PointAt(r.Travel(z.forward), z.at, &dir);
        ojson o = ojson::object();
        // The counter keeps ids unique when a lesson is used twice: "lesson0_Halte",
        // "lesson1_Halte". It counts kept zones, so it can differ from the index in the
        // description.
        o["id"] = fmt::format("lesson{}_{}", n++, z.lesson);
        o["name"] = "Lesson " + z.lesson;
        o["parent"] = "#lessons";
        o["layer"] = "Zone";
        o["position"] = ojson::array({Num(c.x), Num(c.y), Num(c.z)});
        // The heading is measured from +z towards +x, in degrees: travel along +z gives 0, along
        // +x gives 90. This turns the box's x side across the road and its z side along it.
        o["rotation"] = ojson::array({0, Num(std::atan2(dir.x, dir.z) * 57.2957795f), 0});
        // The centre is raised by half the height, so a 4 m box reaches from the road point up to
        // 4 m instead of sinking half into the ground.
        ojson trigger = {{"type", "BoxCollider"},
                         {"fields",
                          {{"isTrigger", true},
                           {"center", ojson::array({0, Num(kZoneHeight * 0.5f), 0})},
                           {"size", ojson::array({Num(r.width), Num(kZoneHeight), Num(kZoneLength)})}}}};
        ojson lesson = {{"type", "Vant_TutorialTrigger"},
                        {"fields", {{"triggerTag", "Player"}, {"lesson", z.lesson}}}};
        o["components"] = ojson::array({trigger, lesson});
        objects.push_back(std::move(o));
    }
}

}  // namespace mapgen
