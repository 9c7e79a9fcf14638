/*
 * Computes directions, sideways offsets and cuts of polylines without keeping any state.
 * Directions and offset distances ignore height, while distances along a line are measured in 3D,
 * so a sloping line is longer than its ground plan. Cut uses Length to clamp its range and PointAt
 * to place its two ends.
 */
#include "world/CityGeometry.h"

#include <algorithm>
#include <cmath>

glm::vec3 CityGeometry::LeftOf(const glm::vec3& direction) {
    glm::vec3 n(-direction.z, 0.0f, direction.x);
    float len = glm::length(n);
    return len > 0 ? n / len : glm::vec3(0.0f);
}

glm::vec3 CityGeometry::Direction(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    float len = glm::length(d);
    return len > 1e-6f ? d / len : glm::vec3(0.0f);
}

std::vector<glm::vec3> CityGeometry::Offset(const std::vector<glm::vec3>& line, float lateral) {
    std::vector<glm::vec3> out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        // An end point has only one segment and a repeated point may give a zero direction, so the
        // missing side is borrowed from the other. The result has one point per input point, so
        // offsets of one line can be paired by index.
        glm::vec3 in = i > 0 ? Direction(line[i - 1], line[i]) : glm::vec3(0.0f);
        glm::vec3 next = i + 1 < line.size() ? Direction(line[i], line[i + 1]) : glm::vec3(0.0f);
        if (in == glm::vec3(0.0f)) in = next;
        if (next == glm::vec3(0.0f)) next = in;
        glm::vec3 nIn = LeftOf(in), nOut = LeftOf(next);
        glm::vec3 m = nIn + nOut;
        float len = glm::length(m);
        // Where the line turns straight back the two normals cancel out, and the incoming one is
        // used alone.
        glm::vec3 miter = len > 1e-6f ? m / len : nIn;
        // A sharp corner would throw the offset far out; three times the offset is the limit.
        float scale = std::clamp(1.0f / std::max(glm::dot(miter, nIn), 1e-3f), 1.0f, 3.0f);
        // At a 90 degree bend the miter lies 45 degrees from nIn, so scale is 1 / 0.707 = 1.41 and
        // both sides keep the full distance.
        out.push_back(line[i] + miter * (lateral * scale));
    }
    return out;
}

float CityGeometry::Length(const std::vector<glm::vec3>& line) {
    float total = 0;
    for (size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
    return total;
}

std::vector<glm::vec3> CityGeometry::Cut(const std::vector<glm::vec3>& line, float from, float to) {
    std::vector<glm::vec3> out;
    float total = Length(line);
    from = std::clamp(from, 0.0f, total);
    to = std::clamp(to, 0.0f, total);
    if (to - from < 1e-3f) return out;
    out.push_back(PointAt(line, from));
    float s = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        s += glm::length(line[i] - line[i - 1]);
        // Corners within 0.1 mm of an end are left out, as the end point already stands there.
        // Cutting a line with corners at 0, 10 and 20 from 5 to 15 gives points at 5, 10 and 15.
        if (s > from + 1e-4f && s < to - 1e-4f) out.push_back(line[i]);
    }
    out.push_back(PointAt(line, to));
    return out;
}

glm::vec3 CityGeometry::PointAt(const std::vector<glm::vec3>& line, float along, glm::vec3* direction) {
    if (line.empty()) return glm::vec3(0.0f);
    if (line.size() == 1) {
        if (direction) *direction = glm::vec3(0, 0, 1);
        return line[0];
    }
    float s = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        float seg = glm::length(line[i] - line[i - 1]);
        // The last segment takes any distance that is left, and clamping t then holds the point at
        // the line's end.
        if (along <= s + seg || i + 1 == line.size()) {
            float t = seg > 0 ? std::clamp((along - s) / seg, 0.0f, 1.0f) : 0.0f;
            if (direction) *direction = Direction(line[i - 1], line[i]);
            return line[i - 1] + (line[i] - line[i - 1]) * t;
        }
        s += seg;
    }
    return line.back();
}
