#include "mapgen/RoadNetwork.h"

#include "platform/engine/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace mapgen {

namespace {

constexpr float kPi = trayek::Mathf::PI;

}  // namespace

RoadNetwork::RoadNetwork(MapDescription& map, MapErrors& errors)
    : errors_(errors), nodes_(map.nodes), roads_(map.roads) {
    Junctions();
}

// Where roads meet: each road end is cut back until its edges clear its neighbours', and the
// pavement further still until it clears the neighbours' pavements; the gaps become the junction's
// asphalt and pavement corners.
void RoadNetwork::Junctions() {
    ends_.assign(nodes_.size(), {});
    for (size_t r = 0; r < roads_.size(); ++r) {
        const Road& road = roads_[r];
        RoadEnd s{int(r), true, CityGeometry::Direction(road.line[0], road.line[1]), 0};
        RoadEnd e{int(r), false,
                  CityGeometry::Direction(road.line[road.line.size() - 1], road.line[road.line.size() - 2]),
                  0};
        s.angle = std::atan2(s.dir.z, s.dir.x);
        e.angle = std::atan2(e.dir.z, e.dir.x);
        ends_[size_t(road.from)].push_back(s);
        ends_[size_t(road.to)].push_back(e);
    }
    for (size_t n = 0; n < nodes_.size(); ++n) {
        auto& ends = ends_[n];
        std::sort(ends.begin(), ends.end(),
                  [](const RoadEnd& a, const RoadEnd& b) { return a.angle < b.angle; });
        const size_t count = ends.size();
        if (count < 2) continue;
        // Gap between end i and the next end anticlockwise; the gap is on i's left, the next's right.
        std::vector<float> gap(count);
        for (size_t i = 0; i < count; ++i) {
            float g = ends[(i + 1) % count].angle - ends[i].angle;
            while (g <= 0) g += 2 * kPi;
            gap[i] = g;
        }
        auto half = [&](const RoadEnd& e) { return roads_[size_t(e.road)].Half(); };
        auto pave = [&](const RoadEnd& e) { return roads_[size_t(e.road)].pavement; };
        // Where A's line at lateral +la meets B's line at lateral -lb: along A (t) and along B (u).
        auto meet = [](const RoadEnd& a, const RoadEnd& b, float la, float lb, float& t, float& u) {
            glm::vec3 na = CityGeometry::LeftOf(a.dir), nb = CityGeometry::LeftOf(b.dir);
            glm::vec3 c = -nb * lb - na * la;
            float det = Cross2(a.dir, b.dir);
            if (std::abs(det) < 1e-4f) return false;
            t = Cross2(c, b.dir) / det;
            u = -Cross2(a.dir, c) / det;
            return true;
        };
        std::vector<float> trim(count, 0.0f), padLeft(count, 0.0f), padRight(count, 0.0f);
        const float straight = 0.05f;
        for (size_t i = 0; i < count; ++i) {
            if (gap[i] >= kPi - straight) continue;
            const RoadEnd &a = ends[i], &b = ends[(i + 1) % count];
            float t, u;
            if (meet(a, b, half(a), half(b), t, u)) {
                trim[i] = std::max(trim[i], t);
                trim[(i + 1) % count] = std::max(trim[(i + 1) % count], u);
            }
            float pa = 0, pb = 0;
            for (float la : {half(a), half(a) + pave(a)})
                if (meet(a, b, la, half(b) + pave(b), t, u)) pa = std::max(pa, t);
            for (float lb : {half(b), half(b) + pave(b)})
                if (meet(a, b, half(a) + pave(a), lb, t, u)) pb = std::max(pb, u);
            padLeft[i] = std::max(padLeft[i], pa);
            padRight[(i + 1) % count] = std::max(padRight[(i + 1) % count], pb);
        }
        bool through = count == 2 && trim[0] <= 0 && trim[1] <= 0;
        for (size_t i = 0; i < count; ++i) {
            padLeft[i] = std::max(padLeft[i], trim[i]);
            padRight[i] = std::max(padRight[i], trim[i]);
            Road& road = roads_[size_t(ends[i].road)];
            int end = ends[i].atStart ? 0 : 1;
            road.trim[end] = trim[i];
            // Left of the way out of the node is the road's left at its start and its right at its end.
            road.pavementTrim[end][ends[i].atStart ? 0 : 1] = padLeft[i];
            road.pavementTrim[end][ends[i].atStart ? 1 : 0] = padRight[i];
        }
        if (through) continue;
        Junction j;
        j.node = int(n);
        const glm::vec3 p = nodes_[n].p;
        // Where a's line at lateral +la meets b's at -lb, if that is near the node.
        auto corner = [&](const RoadEnd& a, const RoadEnd& b, float la, float lb, glm::vec3& out) {
            float t, u;
            if (!meet(a, b, la, lb, t, u) || std::abs(t) > 3 * (la + lb) || std::abs(u) > 3 * (la + lb))
                return false;
            out = p + a.dir * t + CityGeometry::LeftOf(a.dir) * la;
            return true;
        };
        for (size_t i = 0; i < count; ++i) {
            const RoadEnd &a = ends[i], &b = ends[(i + 1) % count];
            glm::vec3 d = a.dir, nl = CityGeometry::LeftOf(d);
            j.asphalt.push_back(p + d * trim[i] - nl * half(a));
            j.asphalt.push_back(p + d * trim[i] + nl * half(a));
            // Round the outside of a bend: the edges meet behind the node.
            glm::vec3 c;
            if (gap[i] > kPi + straight && corner(a, b, half(a), half(b), c)) j.asphalt.push_back(c);
        }
        for (size_t i = 0; i < count; ++i) {
            const RoadEnd &a = ends[i], &b = ends[(i + 1) % count];
            if (pave(a) <= 0 || pave(b) <= 0) continue;
            glm::vec3 na = CityGeometry::LeftOf(a.dir), nb = CityGeometry::LeftOf(b.dir);
            const float ta = padLeft[i], tb = padRight[(i + 1) % count];
            const glm::vec3 aInner = p + a.dir * ta + na * half(a),
                            aOuter = p + a.dir * ta + na * (half(a) + pave(a));
            const glm::vec3 bInner = p + b.dir * tb - nb * half(b),
                            bOuter = p + b.dir * tb - nb * (half(b) + pave(b));
            glm::vec3 aKerb = p + a.dir * trim[i] + na * half(a);
            glm::vec3 bKerb = p + b.dir * trim[(i + 1) % count] - nb * half(b);
            if (gap[i] > kPi + straight) {
                glm::vec3 c;
                if (!corner(a, b, half(a), half(b), c)) continue;
                aKerb = bKerb = c;
            }
            glm::vec3 outer;
            if (!corner(a, b, half(a) + pave(a), half(b) + pave(b), outer)) outer = (aOuter + bOuter) * 0.5f;
            j.corners.insert(j.corners.end(), {aInner, aKerb, bKerb, bInner, bOuter, outer, aOuter});
        }
        junctions_.push_back(std::move(j));
    }
    for (const Road& r : roads_)
        if (r.trim[0] + r.trim[1] > r.length - 4)
            Error(fmt::format("roads \"{}\"", r.name),
                  fmt::format("the road is {:.1f} m long, too short for the junctions at its ends ({:.1f} m)",
                              r.length, r.trim[0] + r.trim[1]));
}

}  // namespace mapgen
