#pragma once
// Plane geometry on the ground (x-z) shared by the city's mesh builders and the map generator:
// left normals, mitred offsets of polylines and cutting polylines by distance along them.
#include <glm/glm.hpp>

#include <vector>

class CityGeometry {
public:
    // The horizontal unit vector to the left of `direction` (its y is ignored): for +z, -x.
    static glm::vec3 LeftOf(const glm::vec3& direction);
    // The horizontal direction from a to b, unit length; zero when they stand on one spot.
    static glm::vec3 Direction(const glm::vec3& a, const glm::vec3& b);
    // The polyline moved `lateral` metres to its left (negative: right), with mitred corners.
    static std::vector<glm::vec3> Offset(const std::vector<glm::vec3>& line, float lateral);
    static float Length(const std::vector<glm::vec3>& line);
    // The part of the polyline from `from` metres to `to` metres along it (clamped); fewer than
    // two points when nothing is left.
    static std::vector<glm::vec3> Cut(const std::vector<glm::vec3>& line, float from, float to);
    // The point `along` metres along the polyline (clamped) and the direction there.
    static glm::vec3 PointAt(const std::vector<glm::vec3>& line, float along, glm::vec3* direction = nullptr);
};
