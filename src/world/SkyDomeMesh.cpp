/*
 * Scatters stars or cloud puffs over a dome around the object's origin and shows them as one mesh
 * without a collider. The pole of the dome is the local +z axis, and every shape faces inward to
 * be seen from the middle. All randomness comes from one seeded sequence, so the order and number
 * of draws are part of the result: an extra draw changes every shape after it.
 */
#include "world/SkyDomeMesh.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "world/CityMaterials.h"
#include "world/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace trayek;

REGISTER_COMPONENT(SkyDomeMesh, trayek::Component)
    .Field("kind", &SkyDomeMesh::kind)
    .Field("count", &SkyDomeMesh::count)
    .Field("radius", &SkyDomeMesh::radius)
    .Field("seed", &SkyDomeMesh::seed)
    .Field("material", &SkyDomeMesh::material);

namespace {

// A small deterministic source, so a dome looks the same on every run and machine.
struct DomeDraws {
    uint64_t state;
    float Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 24 bits, which vary best in this kind of generator and fit a float
        // exactly, so the result is at least 0 and stays below 1.
        return float((state >> 40) & 0xffffff) / float(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Two unit axes across the direction `d`.
void Across(const glm::vec3& d, glm::vec3& u, glm::vec3& v) {
    // The cross product with a parallel axis is zero and cannot be normalized, so directions near
    // the pole use x instead of z.
    glm::vec3 ref = std::fabs(d.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(ref, d));
    v = glm::cross(d, u);
}

}  // namespace

void SkyDomeMesh::Awake() { Build(); }

void SkyDomeMesh::Build() {
    const bool stars = kind == "Stars";
    if ((!stars && kind != "Clouds") || count <= 0 || !(radius > 0)) {
        Log::Error(
            "SkyDomeMesh on \"{}\": kind must be \"Stars\" or \"Clouds\", count and radius positive "
            "(kind \"{}\", count {}, radius {})",
            gameObject().name, kind, count, radius);
        return;
    }
    DomeDraws draw{uint64_t(seed) * 0x9E3779B97F4A7C15ull + 1};
    MeshBuilder b;
    // The cap bounds the mesh: 4000 stars make at most 8000 triangles.
    const int n = std::min(count, 4000);
    for (int i = 0; i < n; ++i) {
        // Equal steps in height cover equal areas of a sphere, so drawing a star's height directly
        // spreads them evenly. Clouds draw an angle instead, from 0.06 to 0.5 radians, about 3 to
        // 29 degrees above the horizon.
        const float azimuth = draw.Range(0, 2 * Mathf::PI);
        // Stars fill the sky evenly from a little above the horizon; clouds keep to a low band.
        const float y = stars ? draw.Range(0.08f, 1.0f) : std::sin(draw.Range(0.06f, 0.5f));
        const float flat = std::sqrt(std::max(0.0f, 1 - y * y));
        const glm::vec3 d(flat * std::cos(azimuth), flat * std::sin(azimuth), y);
        glm::vec3 u, v;
        Across(d, u, v);
        const glm::vec3 c = d * radius, inward = -d;
        if (stars) {
            // A star is a diamond reaching s from its centre, 2.7 to 6.75 metres at a radius of
            // 1000. Its size grows with the radius, so it looks equally large from the middle.
            const float s = radius * 0.0045f * draw.Range(0.6f, 1.5f);
            b.Quad(c + u * s, c + v * s, c - u * s, c - v * s, inward);
        } else {
            // A puff: a wide, low polygon with a ragged edge, lying along the horizon.
            const float w = radius * draw.Range(0.07f, 0.18f), h = w * draw.Range(0.25f, 0.4f);
            // Clouds stay well away from the pole, so this cross product cannot vanish.
            glm::vec3 along = glm::normalize(glm::cross(glm::vec3(0, 0, 1), d));
            glm::vec3 up = glm::cross(d, along);
            std::vector<glm::vec3> edge;
            for (int k = 0; k < 10; ++k) {
                const float a = 2 * Mathf::PI * float(k) / 10.0f;
                // Each of the ten edge points is pulled in by up to a quarter.
                const float r = draw.Range(0.75f, 1.0f);
                edge.push_back(c + along * (std::cos(a) * w * r) + up * (std::sin(a) * h * r));
            }
            b.Polygon(edge, inward);
        }
    }
    b.ShowOn(gameObject(), stars ? "Stars" : "Clouds",
             CityMaterials::Or(material, stars ? "Stars" : "Clouds",
                               stars ? Color(1, 1, 1, 1) : Color(0.95f, 0.95f, 0.97f, 0.6f)),
             false);
}
