// Meshes: the built-in primitives face outwards, mesh files load (mirrored into the left-handed
// world with their fronts kept), broken or missing files name what is wrong and give a box, and
// scene files name meshes, materials and textures.
#include "platform/render/MeshLibrary.h"
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {
const std::string kFiles = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/render/files";

// Refuses every object reference, so the reads in these tests have to work from names, paths and
// keys alone.
struct NoRefs : LoadContext {
    Object* Resolve(const std::string&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
};

struct MeshTest : ::testing::Test {
    Engine engine;
    NoRefs ctx;
    // Content paths such as meshes/quad.obj are looked up under this folder, so it is set before
    // the test body loads anything.
    MeshTest() { Content::SetDir(kFiles); }
};

// Goes through the index list, which holds three entries per triangle: corner 2 of triangle 1 is
// index 5.
glm::vec3 Corner(const Mesh& m, int triangle, int k) {
    return m.vertices[m.indices[size_t(triangle * 3 + k)]];
}
}  // namespace

TEST_F(MeshTest, PrimitivesAreClosedAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
    } cases[] = {{PrimitiveType::Box, {1, 1, 1}},
                 {PrimitiveType::Sphere, {1, 1, 1}},
                 {PrimitiveType::Cylinder, {1, 2, 1}},
                 {PrimitiveType::Capsule, {1, 2, 1}}};
    for (const Case& c : cases) {
        const Mesh& m = *Mesh::Primitive(c.type);
        std::string error;
        // An assertion that stops the test, so the walk over the triangles below only indexes into
        // a mesh that passed Validate.
        ASSERT_TRUE(m.Validate(error)) << m.name << ": " << error;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.bounds().size[k], c.size[k], 1e-3f) << m.name;
        // Convex and centred: every front (cross(b − a, c − a)) points away from the centre.
        for (int t = 0; t < m.triangleCount(); ++t) {
            glm::vec3 a = Corner(m, t, 0), b = Corner(m, t, 1), cc = Corner(m, t, 2);
            // The comparison is strict, so a triangle without area fails too: its cross product is
            // zero.
            ASSERT_GT(glm::dot(glm::cross(b - a, cc - a), (a + b + cc) / 3.0f), 0)
                << m.name << " triangle " << t;
        }
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box)) << "shared";
    // A flat quad has no inside to face away from, so its front is compared with a fixed direction
    // instead.
    const Mesh& quad = *Mesh::Primitive(PrimitiveType::Quad);
    EXPECT_LT(
        glm::dot(glm::cross(Corner(quad, 0, 1) - Corner(quad, 0, 0), Corner(quad, 0, 2) - Corner(quad, 0, 0)),
                 glm::vec3(0, 0, 1)),
        0)
        << "the quad faces -z, towards a camera looking along +z";
}

TEST_F(MeshTest, ObjFileLoadsMirroredWithItsFrontKept) {
    std::shared_ptr<Mesh> m = MeshLibrary::Load("meshes/quad.obj");
    EXPECT_EQ(m->name, "meshes/quad.obj");
    EXPECT_EQ(m->vertexCount(), 4);
    ASSERT_EQ(m->triangleCount(), 2);
    // Bounds from -1 to 0 in x mean that the file's own x runs from 0 to 1.
    EXPECT_EQ(m->bounds().min(), glm::vec3(-1, 0, 0)) << "x mirrored";
    EXPECT_EQ(m->bounds().max(), glm::vec3(0, 1, 0));
    EXPECT_EQ(m->normals[0], glm::vec3(0, 0, 1));
    EXPECT_EQ(m->uv[2], glm::vec2(1, 1));
    for (int t = 0; t < 2; ++t) {
        glm::vec3 a = Corner(*m, t, 0);
        // Mirroring x alone would reverse the winding and make this z negative. A positive value
        // shows that the corner order was reversed as well, so the front still agrees with the +z
        // normal.
        EXPECT_GT(glm::cross(Corner(*m, t, 1) - a, Corner(*m, t, 2) - a).z, 0) << "clockwise seen from +z";
    }
    // Compares pointers: a second load must return the same mesh, not an equal one.
    EXPECT_EQ(MeshLibrary::Load("meshes/quad.obj"), m) << "loaded once";
}

TEST_F(MeshTest, BrokenOrMissingFilesNameTheProblemAndGiveABox) {
    // The messages name files under content/, although the fixture has pointed the content folder
    // at the test files.
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"meshes/broken.obj",
         "Mesh content/meshes/broken.obj line 5: corner \"9\" names no position (the file has 3 so far); "
         "drawing a box "
         "instead"},
        {"meshes/none.obj", "Mesh content/meshes/none.obj: no such file; drawing a box instead"},
        {"../secret.obj",
         "Mesh content/../secret.obj: the path must not use \".\" or \"..\"; drawing a box instead"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::shared_ptr<Mesh> m = MeshLibrary::Load(c.path);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(m->vertexCount(), Mesh::Primitive(PrimitiveType::Box)->vertexCount()) << c.path;
        // The replacement has the box's shape but keeps the requested path as its name, so it
        // can't be the shared primitive itself.
        EXPECT_EQ(m->name, c.path);
        // Cleared so that the second load is judged alone. The failure must be remembered, or the
        // same message would come again.
        log.Clear();
        MeshLibrary::Load(c.path);
        EXPECT_TRUE(log.Errors().empty()) << "reported once";
    }
    std::string error;
    // The parser returns null and a bare message with the line number. Load is what adds the file
    // name and puts a box in its place.
    EXPECT_EQ(MeshLibrary::ParseObj("v 0 0\n", "x", error), nullptr);
    EXPECT_EQ(error, "line 1: \"v\" needs three numbers");
}

TEST_F(MeshTest, SceneFilesNameMeshesMaterialsAndTextures) {
    std::shared_ptr<Mesh> mesh;
    std::string e;
    EXPECT_TRUE(FieldCodec<std::shared_ptr<Mesh>>::Read("Capsule", mesh, ctx, e));
    // A built-in name must give the shared primitive itself, not a copy.
    EXPECT_EQ(mesh, Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_TRUE(FieldCodec<std::shared_ptr<Mesh>>::Read("meshes/quad.obj", mesh, ctx, e));
    // Writing gives back the path that was read, so a scene can be saved and loaded again.
    EXPECT_EQ(FieldCodec<std::shared_ptr<Mesh>>::Write(mesh), "meshes/quad.obj");
    EXPECT_FALSE(FieldCodec<std::shared_ptr<Mesh>>::Read("Cube", mesh, ctx, e));
    EXPECT_EQ(e,
              "unknown mesh \"Cube\": expected Box, Plane, Cylinder, Sphere, Capsule, Quad or a .obj path");
    // Unlike MeshLibrary::Load, which gives a box, reading a scene field fails outright when the
    // file is missing.
    EXPECT_FALSE(FieldCodec<std::shared_ptr<Mesh>>::Read("meshes/gone.obj", mesh, ctx, e));
    EXPECT_EQ(e, "mesh file content/meshes/gone.obj not found");

    // A named material is shared; its given keys are set on it, and a bad key changes nothing.
    std::shared_ptr<Material> a, b;
    // In #ff8000 the green byte is 80 in hex, or 128, so green is 128 / 255, about 0.502.
    nlohmann::json lamp = {{"name", "Lamp"}, {"color", "#ff8000"}, {"floats", {{"_Glow", 2}}}};
    ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::Read(lamp, a, ctx, e)) << e;
    // The bare name finds the material that the read above set up, so the order of the two reads
    // matters.
    ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::Read("Lamp", b, ctx, e)) << e;
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(b->color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(b->GetFloat("_Glow"), 2);
    // The colour here is valid and only glow is unknown. If the colour were applied before the
    // keys are checked, Lamp's green would drop to 0, which the last check on it would show.
    nlohmann::json bad = {{"name", "Lamp"}, {"color", {1, 0, 0}}, {"glow", 1}};
    EXPECT_FALSE(FieldCodec<std::shared_ptr<Material>>::Read(bad, a, ctx, e));
    EXPECT_EQ(e, "unknown material key \"glow\"");
    EXPECT_FLOAT_EQ(Material::Named("Lamp")->color.g, 128 / 255.0f);

    std::shared_ptr<Texture> tex;
    EXPECT_FALSE(FieldCodec<std::shared_ptr<Texture>>::Read("textures/missing.png", tex, ctx, e));
    EXPECT_EQ(e, "texture file content/textures/missing.png not found");
    // The render target has to exist before the read, since minimap is the name of a texture made
    // at run time and not a file path.
    Texture::RenderTarget("minimap", 256, 256);
    EXPECT_TRUE(FieldCodec<std::shared_ptr<Texture>>::Read("minimap", tex, ctx, e));
    EXPECT_TRUE(tex->isRenderTarget);
}
