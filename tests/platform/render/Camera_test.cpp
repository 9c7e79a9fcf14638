// Cameras: where world points land in the view and back, the GL matrices agreeing with that,
// which camera is the main one, and the view check with its per-layer cull distances.
#include "platform/render/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/render/CameraViewCheck.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace trayek;

namespace {
// Compares component by component, so a failure shows which axis is off, and what names the case.
void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CameraTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    // The defaults place the camera at the origin without rotation, looking along +z.
    Camera& NewCamera(const std::string& name, glm::vec3 position = {},
                      glm::quat rotation = Mathf::Identity) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPositionAndRotation(position, rotation);
        return g.AddComponent<Camera>();
    }
    // tan of half the horizontal view of a 60° camera on the default 1280 × 720 screen.
    const float tanHalfWidth = std::tan(30.0f * Mathf::Deg2Rad) * 1280.0f / 720.0f;
};
}  // namespace

TEST_F(CameraTest, WorldPointsLandWhereTheViewShowsThem) {
    Camera& cam = NewCamera("cam", {0, 2, 0});
    const float d = 10;
    // The z of a viewport point is the depth along the view, so it is negative behind the camera.
    // At depth 10 the right edge lies at x = 10 × 1.026, about 10.26, and the top edge about 5.77
    // above the camera.
    struct Case {
        const char* name;
        glm::vec3 world, viewport;
    } cases[] = {
        {"centre of view", {0, 2, d}, {0.5f, 0.5f, d}},
        {"right edge of the horizontal view", {d * tanHalfWidth, 2, d}, {1, 0.5f, d}},
        {"left edge", {-d * tanHalfWidth, 2, d}, {0, 0.5f, d}},
        {"top edge of the vertical view", {0, 2 + d * std::tan(30.0f * Mathf::Deg2Rad), d}, {0.5f, 1, d}},
        {"behind the camera", {0, 2, -5}, {0.5f, 0.5f, -5}},
    };
    for (const Case& c : cases) {
        ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport, c.name);
        ExpectNear(cam.ViewportToWorldPoint(c.viewport), c.world, std::string(c.name) + ", back", 1e-3f);
    }
    // The right edge at mid height is pixel 1280 across and half of 720 up.
    ExpectNear(cam.WorldToScreenPoint({d * tanHalfWidth, 2, d}), {1280, 360, d}, "screen pixels", 1e-2f);

    // Turned to look along +x, the camera sees what lies that way in the middle.
    cam.transform().SetRotation(Mathf::Euler(0, 90, 0));
    // A yaw of 90° turns the view from +z to +x, so a point 7 along x has depth 7 and lies in the
    // centre.
    ExpectNear(cam.WorldToViewportPoint({7, 2, 0}), {0.5f, 0.5f, 7}, "turned camera");
    Ray ray = cam.ScreenPointToRay({640, 360, 0});
    ExpectNear(ray.direction, {1, 0, 0}, "ray through the screen centre");
    // The camera is at (0, 2, 0) and its default near plane is 0.3 away, which along +x gives x =
    // 0.3.
    ExpectNear(ray.origin, {0.3f, 2, 0}, "ray starts on the near plane");
}

TEST_F(CameraTest, GlMatricesAgreeWithTheViewportAndKeepClockwiseFronts) {
    Camera& cam = NewCamera("cam", {3, 1, -4}, Mathf::Euler(10, 30, 0));
    // Both planes are set here because the depths 0.5 and 200 are used below to find the ends of
    // the clip range.
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200;
    glm::mat4 vp = cam.ViewProjectionMatrix();
    for (glm::vec3 p : {glm::vec3(3, 1, 6), glm::vec3(8, -2, 20), glm::vec3(-1, 4, 9)}) {
        glm::vec4 clip = vp * glm::vec4(p, 1);
        // Dividing by w gives coordinates from -1 to 1, while the viewport runs from 0 to 1, hence
        // the × 0.5 + 0.5 below. The centre goes from 0 to 0.5.
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        glm::vec3 v = cam.WorldToViewportPoint(p);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
        EXPECT_NEAR(clip.w, v.z, 1e-3f) << "GL's w is the depth in front";
    }
    glm::vec4 nearClip = vp * glm::vec4(cam.ViewportToWorldPoint({0.5f, 0.5f, 0.5f}), 1);
    glm::vec4 farClip = vp * glm::vec4(cam.ViewportToWorldPoint({0.5f, 0.5f, 200}), 1);
    // GL's depth range runs from -1 on the near plane to 1 on the far plane.
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-3f);

    // The box face turned toward the camera comes out clockwise on screen (glFrontFace(GL_CW)).
    cam.transform().SetPositionAndRotation({0, 0, -5}, Mathf::Identity);
    // The camera now stands at z = -5 looking along +z, so it sees the box's face whose normals
    // point to -z.
    const Mesh& box = *Mesh::Primitive(PrimitiveType::Box);
    int facing = 0;
    for (int t = 0; t < box.triangleCount(); ++t) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            glm::vec4 c =
                cam.ViewProjectionMatrix() * glm::vec4(box.vertices[box.indices[size_t(t * 3 + k)]], 1);
            p[k] = glm::vec3(c) / c.w;
        }
        if (box.normals[box.indices[size_t(t * 3)]].z > -0.5f) continue;  // only the face toward the camera
        ++facing;
        // Twice the signed area of the triangle on screen, with y up, negative when clockwise. For
        // (0,0), (0,1), (1,0) it is 0 × 0 - 1 × 1 = -1.
        float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
        EXPECT_LT(area, 0) << "triangle " << t << " should be clockwise";
    }
    // One box face is two triangles. The count also makes sure that the loop did not skip them all
    // and pass without checking anything.
    EXPECT_EQ(facing, 2);
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOneOfLowestDepth) {
    EXPECT_EQ(Camera::main(), nullptr) << "no camera at all";
    Camera& sky = NewCamera("sky");
    // The lowest depth of all, so the checks below also show that depth does not make up for a
    // missing tag.
    sky.depth = -10;
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are never main";
    Camera& a = NewCamera("a");
    Camera& b = NewCamera("b");
    a.gameObject().SetTag("MainCamera");
    b.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &a) << "equal depth: the first made";
    b.depth = -1;
    EXPECT_EQ(Camera::main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &a);
    // Now a is inactive, b is disabled and sky has no tag, so no camera qualifies.
    a.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b.SetEnabled(true);

    // The list holds sky and b. An untagged camera is counted, but a is not, because its object is
    // inactive.
    ASSERT_EQ(Camera::allCamerasCount(), 2);
    EXPECT_EQ(Camera::allCameras()[0], &sky) << "drawing order is by depth";
    EXPECT_EQ(Camera::allCameras()[1], &b);
    Destroy(&b.gameObject());
    // The step comes between Destroy and the checks so that the removal has taken effect. Only sky
    // is left in the list, as a is still inactive.
    engine.Step(0.02f);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, ViewCheckHonoursFrustumLayersAndCullDistances) {
    Camera& cam = NewCamera("cam");
    cam.farClipPlane = 500;
    const int road = 11, zone = 12;
    cam.layerCullDistances[size_t(road)] = 100;
    // Clears bit 12 only, so every other layer is drawn.
    cam.cullingMask = ~(1 << zone);
    CameraViewCheck check(cam);
    const glm::vec3 unit(1);
    // Distances count from the nearest part of the box. The 42 long one at 120 starts at 120 - 21
    // = 99, inside 100, while the unit box there starts at 119.5. The box at 501 starts at 500.5,
    // past the far plane. The straddling one is centred 0.4 outside the edge and reaches 0.5 back,
    // so a sliver shows.
    struct Case {
        const char* name;
        glm::vec3 centre, size;
        int layer;
        bool visible;
    } cases[] = {
        {"ahead, default layer", {0, 0, 50}, unit, 0, true},
        {"behind the camera", {0, 0, -50}, unit, 0, false},
        {"off to the side", {200, 0, 50}, unit, 0, false},
        {"just beyond the far plane", {0, 0, 501}, unit, 0, false},
        {"beyond its layer's cull distance", {0, 0, 120}, unit, road, false},
        {"long box reaching back inside the cull distance", {0, 0, 120}, {1, 1, 42}, road, true},
        {"within its layer's cull distance", {0, 0, 90}, unit, road, true},
        {"a layer the camera does not draw", {0, 0, 50}, unit, zone, false},
        {"straddling the edge of the view", {10 * tanHalfWidth + 0.4f, 0, 10}, unit, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check.IsVisible(Bounds(c.centre, c.size), c.layer), c.visible) << c.name;

    EXPECT_FLOAT_EQ(cam.LayerCullDistance(road), 100);
    EXPECT_FLOAT_EQ(cam.LayerCullDistance(0), 500) << "0 means the far plane";
    // Measured along the view axis: off to the side at depth 90 is still inside 100 m, unless spherical.
    cam.transform().SetRotation(Mathf::Identity);
    // The depth is 90, but the straight distance is √(60² + 90²), about 108. The two ways of
    // measuring therefore fall on opposite sides of 100.
    Bounds aside({60, 0, 90}, unit);
    EXPECT_TRUE(CameraViewCheck(cam).WithinCullDistance(aside, road));
    cam.layerCullSpherical = true;
    // A new check is built after the setting has changed, so the result does not depend on what an
    // earlier one took from the camera.
    EXPECT_FALSE(CameraViewCheck(cam).WithinCullDistance(aside, road));
}
