/*
 * Builds a junction as two meshes: the asphalt polygon on the object itself and all pavement
 * corners together on a child named "Pavement". Each corner is a block of seven points whose order
 * decides which edges become kerbs, outer faces or open ends. Both meshes go through MeshBuilder,
 * which turns every triangle to the side asked for.
 */
#include "world/JunctionMesh.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/CityMaterials.h"
#include "world/MeshBuilder.h"

using namespace trayek;

REGISTER_COMPONENT(JunctionMesh, trayek::Component)
    .Field("points", &JunctionMesh::points)
    .Field("corners", &JunctionMesh::corners)
    .Field("kerbHeight", &JunctionMesh::kerbHeight)
    .Field("roadMaterial", &JunctionMesh::roadMaterial)
    .Field("pavementMaterial", &JunctionMesh::pavementMaterial);

namespace {

// The horizontal normal of edge p-q pointing away from `inside`.
glm::vec3 Outward(const glm::vec3& p, const glm::vec3& q, const glm::vec3& inside) {
    glm::vec3 d(q.x - p.x, 0, q.z - p.z);
    glm::vec3 n(-d.z, 0, d.x);
    glm::vec3 mid = (p + q) * 0.5f;
    // The normal is left unscaled, because the builder uses only the side it points to.
    return glm::dot(n, mid - inside) >= 0 ? n : -n;
}

}  // namespace

void JunctionMesh::Awake() { Build(); }

void JunctionMesh::Build() {
    if (points.size() < 3) {
        Log::Error("JunctionMesh on \"{}\": the asphalt needs at least three points, has {}",
                   gameObject().name, points.size());
        return;
    }
    MeshBuilder road;
    road.Polygon(points, trayek::Mathf::Up);
    road.ShowOn(gameObject(), "Junction",
                CityMaterials::Or(roadMaterial, "Asphalt", Color(0.2f, 0.2f, 0.22f)));

    if (corners.size() % 7 != 0)
        Log::Error("JunctionMesh on \"{}\": corners come in sevens, found {} points; the rest is left out",
                   gameObject().name, corners.size());
    MeshBuilder side;
    // Stops before an incomplete block: with 16 points, blocks start at 0 and 7, and the last two
    // points are ignored.
    for (size_t c = 0; c + 7 <= corners.size(); c += 7) {
        std::vector<glm::vec3> low(corners.begin() + long(c), corners.begin() + long(c) + 7);
        std::vector<glm::vec3> top = low;
        for (auto& p : top) p.y += kerbHeight;
        // A fan from the outer corner, which sees the whole piece even round the outside of a bend.
        for (int e = 0; e < 7; ++e)
            if (e != 5 && e != 4)
                side.Triangle(top[5], top[size_t(e)], top[size_t((e + 1) % 7)], trayek::Mathf::Up);
        // Edges 0-1, 1-2 and 2-3 rise from the asphalt to the top. Point 5 lies on the far side of
        // the pavement, so facing away from it means facing the road.
        for (int e = 0; e < 3; ++e)
            side.Quad(low[size_t(e)], low[size_t(e + 1)], top[size_t(e + 1)], top[size_t(e)],
                      Outward(low[size_t(e)], low[size_t(e + 1)], low[5]));
        // The outer faces 4-5 and 5-6 start below the asphalt to reach the ground, and take kerb
        // point 1 as the inside. Edges 3-4 and 6-0 run across the pavement's ends and get no face.
        for (int e : {4, 5}) {
            glm::vec3 a = low[size_t(e)], b = low[size_t(e + 1)];
            a.y -= kGroundDrop;
            b.y -= kGroundDrop;
            side.Quad(a, b, top[size_t(e + 1)], top[size_t(e)],
                      Outward(low[size_t(e)], low[size_t(e + 1)], low[1]));
        }
    }
    if (side.empty()) return;
    GameObject* pavement = nullptr;
    // Building again finds the child made before instead of adding a second one.
    if (Transform* t = transform().Find("Pavement")) {
        pavement = &t->gameObject();
    } else {
        pavement = &GameObject::Create("Pavement", gameObject().scene());
        pavement->transform().SetParent(&transform(), false);
        pavement->isStatic = true;
        pavement->SetLayer(LayerMask::NameToLayer("Default"));
    }
    side.ShowOn(*pavement, "Pavement",
                CityMaterials::Or(pavementMaterial, "Pavement", Color(0.62f, 0.6f, 0.56f)));
}
