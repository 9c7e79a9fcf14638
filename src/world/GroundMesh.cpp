/*
 * Lays an even grid of upward-facing quads around the object's origin and shows it, with a
 * collider, on the object itself. The cell size is a wish: the count is rounded up and the extent
 * then divided evenly.
 */
#include "world/GroundMesh.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/CityMaterials.h"
#include "world/MeshBuilder.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(GroundMesh, trayek::Component)
    .Field("size", &GroundMesh::size)
    .Field("cell", &GroundMesh::cell)
    .Field("material", &GroundMesh::material);

void GroundMesh::Awake() { Build(); }

void GroundMesh::Build() {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(size.x > 0 && size.y > 0 && cell > 0)) {
        Log::Error("GroundMesh on \"{}\": size and cell must be positive (size [{}, {}], cell {})",
                   gameObject().name, size.x, size.y, cell);
        return;
    }
    // Never more than 64 cells a side, whatever the cell size asks for.
    const int nx = std::clamp(int(std::ceil(size.x / cell)), 1, 64);
    const int nz = std::clamp(int(std::ceil(size.y / cell)), 1, 64);
    const float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    // Dividing the extent by the count makes the grid end exactly at the edge: 120 metres with
    // cells of 50 gives 3 cells of 40.
    const float dx = size.x / float(nx), dz = size.y / float(nz);
    MeshBuilder b;
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            glm::vec3 a(x0 + dx * float(x), 0, z0 + dz * float(z));
            b.Quad(a, a + glm::vec3(0, 0, dz), a + glm::vec3(dx, 0, dz), a + glm::vec3(dx, 0, 0), {0, 1, 0});
        }
    }
    b.ShowOn(gameObject(), "Ground", CityMaterials::Or(material, "Grass", Color(0.34f, 0.48f, 0.28f)));
}
