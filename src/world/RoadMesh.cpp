/*
 * Turns the centre line into up to three meshes: asphalt on the object itself, pavements on a
 * child "Pavement" and lane lines on a child "Markings". Each is collected in its own MeshBuilder
 * from lines that CityGeometry offsets sideways or cuts by distance, then shown with its material.
 * Strips join two offsets of the same line index by index, which works because offsetting keeps
 * the number of points.
 */
#include "world/RoadMesh.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/CityGeometry.h"
#include "world/CityMaterials.h"
#include "world/MeshBuilder.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(RoadMesh, trayek::Component)
    .Field("points", &RoadMesh::points)
    .Field("width", &RoadMesh::width)
    .Field("lanes", &RoadMesh::lanes)
    .Field("pavementWidth", &RoadMesh::pavementWidth)
    .Field("kerbHeight", &RoadMesh::kerbHeight)
    .Field("pavementTrim", &RoadMesh::pavementTrim)
    .Field("roadMaterial", &RoadMesh::roadMaterial)
    .Field("pavementMaterial", &RoadMesh::pavementMaterial)
    .Field("markingMaterial", &RoadMesh::markingMaterial);

namespace {

// Surfaces in one plane would flicker against each other, so the lines sit a centimetre above the
// asphalt.
constexpr float kMarkingLift = 0.01f;
constexpr float kMarkingWidth = 0.15f;
constexpr float kDash = 3.0f, kGap = 5.0f;

// The child object `name` of `owner`, made (static, in the owner's scene) when missing.
GameObject& Part(GameObject& owner, const char* name, int layer) {
    // A child found by name is returned as it stands; the layer and static flag are set only on a
    // new one.
    if (Transform* t = owner.transform().Find(name)) return t->gameObject();
    GameObject& g = GameObject::Create(name, owner.scene());
    g.transform().SetParent(&owner.transform(), false);
    g.isStatic = true;
    g.SetLayer(layer);
    return g;
}

// A strip between two offset lines, facing `facing` (tops up, kerbs sideways).
void Strip(MeshBuilder& b, const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& c,
           const glm::vec3& facing) {
    for (size_t i = 1; i < a.size() && i < c.size(); ++i) b.Quad(a[i - 1], a[i], c[i], c[i - 1], facing);
}

std::vector<glm::vec3> Raised(std::vector<glm::vec3> line, float dy) {
    for (auto& p : line) p.y += dy;
    return line;
}

// One side's pavement: top, kerb face to the road, outer face and end caps. `side` is +1 left.
void Pavement(MeshBuilder& b, const std::vector<glm::vec3>& centre, float side, float halfWidth, float width,
              float kerb) {
    // Cut gives an empty line when the trims use up the road, and the end caps below need two
    // points.
    if (centre.size() < 2 || width <= 0) return;
    std::vector<glm::vec3> inner = CityGeometry::Offset(centre, side * halfWidth);
    std::vector<glm::vec3> outer = CityGeometry::Offset(centre, side * (halfWidth + width));
    std::vector<glm::vec3> innerTop = Raised(inner, kerb), outerTop = Raised(outer, kerb);
    // The ground lies lower than the asphalt, so the outer face reaches down to it and leaves no
    // gap under the pavement.
    std::vector<glm::vec3> outerLow = Raised(outer, -kGroundDrop);
    Strip(b, innerTop, outerTop, trayek::Mathf::Up);
    for (size_t i = 1; i < centre.size(); ++i) {
        // The kerb follows its centre segment, whose normal therefore tells the sides apart. On a
        // road along +z left is -x, so the left pavement's kerb faces +x and its outer face -x.
        glm::vec3 toRoad = -side * CityGeometry::LeftOf(CityGeometry::Direction(centre[i - 1], centre[i]));
        b.Quad(inner[i - 1], inner[i], innerTop[i], innerTop[i - 1], toRoad);
        b.Quad(outerLow[i - 1], outerLow[i], outerTop[i], outerTop[i - 1], -toRoad);
    }
    glm::vec3 d0 = CityGeometry::Direction(centre[0], centre[1]);
    glm::vec3 d1 = CityGeometry::Direction(centre[centre.size() - 2], centre.back());
    // The caps close both ends, the first looking back from the road's start and the last looking
    // on past its end.
    b.Quad(inner.front(), innerTop.front(), outerTop.front(), outerLow.front(), -d0);
    b.Quad(inner.back(), innerTop.back(), outerTop.back(), outerLow.back(), d1);
}

// Dashes (or one solid line) along `line` at `lateral` metres to its left.
void Marking(MeshBuilder& b, const std::vector<glm::vec3>& centre, float lateral, bool dashed) {
    std::vector<glm::vec3> line = Raised(CityGeometry::Offset(centre, lateral), kMarkingLift);
    float total = CityGeometry::Length(line);
    // Cuts the line after it was moved sideways, so dashes keep their length on the inside and
    // outside of a bend, then widens the piece by 0.075 metres each way.
    auto piece = [&](float from, float to) {
        std::vector<glm::vec3> cut = CityGeometry::Cut(line, from, to);
        if (cut.size() < 2) return;
        Strip(b, CityGeometry::Offset(cut, kMarkingWidth * 0.5f),
              CityGeometry::Offset(cut, -kMarkingWidth * 0.5f), trayek::Mathf::Up);
    };
    if (!dashed) {
        piece(0, total);
        return;
    }
    // Starts half a gap in and repeats every 8 metres. A 20 metre line gets dashes at 2.5 to 5.5,
    // 10.5 to 13.5 and 18.5 to 20, the last one cut short.
    for (float s = kGap * 0.5f; s < total; s += kDash + kGap) piece(s, std::min(s + kDash, total));
}

}  // namespace

float RoadMesh::Length() const { return CityGeometry::Length(points); }

void RoadMesh::Awake() { Build(); }

void RoadMesh::Build() {
    if (points.size() < 2 || !(width > 0)) {
        Log::Error(
            "RoadMesh on \"{}\": needs at least two points and a positive width (has {} points, width {})",
            gameObject().name, points.size(), width);
        return;
    }
    const float half = width * 0.5f;
    const float total = Length();

    MeshBuilder road;
    Strip(road, CityGeometry::Offset(points, half), CityGeometry::Offset(points, -half), trayek::Mathf::Up);
    road.ShowOn(gameObject(), "Road", CityMaterials::Or(roadMaterial, "Asphalt", Color(0.2f, 0.2f, 0.22f)));

    if (pavementWidth > 0) {
        MeshBuilder side;
        // End trims count back from the road's full length: on 100 metres, a start-left of 4 and
        // an end-left of 6 leave the left pavement from 4 to 94.
        Pavement(side, CityGeometry::Cut(points, pavementTrim.x, total - pavementTrim.z), 1, half,
                 pavementWidth, kerbHeight);
        Pavement(side, CityGeometry::Cut(points, pavementTrim.y, total - pavementTrim.w), -1, half,
                 pavementWidth, kerbHeight);
        if (!side.empty())
            side.ShowOn(Part(gameObject(), "Pavement", LayerMask::NameToLayer("Default")), "Pavement",
                        CityMaterials::Or(pavementMaterial, "Pavement", Color(0.62f, 0.6f, 0.56f)));
    }

    MeshBuilder lines;
    // Four lanes on 14 metres give perSide 2 and laneWidth 3.5: a solid centre line and dashed
    // ones 3.5 metres to each side. Two lanes get just a dashed centre line, one lane none, and an
    // odd count above that is drawn like the even number below it.
    const int perSide = std::max(1, lanes / 2);
    const float laneWidth = width / float(std::max(2, perSide * 2));
    if (lanes >= 2) Marking(lines, points, 0, lanes < 4);
    for (int i = 1; i < perSide; ++i) {
        Marking(lines, points, laneWidth * float(i), true);
        Marking(lines, points, -laneWidth * float(i), true);
    }
    // The lines get no collider, so the thin raised strips cannot be felt by wheels.
    if (!lines.empty())
        lines.ShowOn(Part(gameObject(), "Markings", gameObject().layer()), "Markings",
                     CityMaterials::Or(markingMaterial, "Marking", Color(0.92f, 0.92f, 0.86f)), false);
}
