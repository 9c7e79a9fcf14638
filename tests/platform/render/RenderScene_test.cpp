// The rendering components read from a scene file: every kind of field they declare (enums by
// name, colours, meshes, materials, per-layer distances, particle modules) and strict errors.
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {
// The test files lie beside the content directory's parent path, hence the step up. The
// std::string around the macro makes the + a string concatenation.
const std::string kFiles = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/render/files";
}

TEST(RenderSceneTest, ComponentsReadTheirSceneFields) {
    Engine engine;
    // Has to come before loading, since the scene names its mesh by the relative path
    // meshes/quad.obj.
    Content::SetDir(kFiles);
    Scene scene = SceneManager::CreateScene("Test");
    // The fields cover the different spellings the reader accepts: enums by name, a colour as hex
    // text or as an array, and a material list that mixes a name with an inline object. The
    // distance list has twelve entries, eleven zeros and then 80, so only layer 11 gets a distance
    // of its own.
    const std::string json = R"({
      "format": 1,
      "objects": [
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "fields": {"farClipPlane": 500, "clearFlags": "SolidColor",
                                        "backgroundColor": "#336699", "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80]}}]},
        {"id": "sun", "name": "Sun", "components": [
          {"type": "Light", "fields": {"type": "Directional", "intensity": 0.8, "shadows": "Soft"}}]},
        {"id": "bus", "name": "Bus", "components": [
          {"type": "MeshFilter", "fields": {"mesh": "meshes/quad.obj"}},
          {"type": "MeshRenderer", "fields": {"materials": ["Livery", {"color": [1, 0, 0]}], "shadowCastingMode": "ShadowsOnly"}}]},
        {"id": "rain", "name": "Rain", "components": [
          {"type": "ParticleSystem", "fields": {"main": {"startSpeed": 12, "simulationSpace": "World", "playOnAwake": false},
                                                "emission": {"rateOverTime": 0}, "shape": {"shapeType": "Box", "boxSize": [20, 1, 20]}}}]}
      ]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneFile::LoadFromString(json, "content/scenes/Test.json", scene, &errors))
        << ::testing::PrintToString(errors);

    Camera* cam = Camera::main();
    // Stops the test here if no main camera was found, before the pointer is used.
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The last hex pair is blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_FLOAT_EQ(cam->backgroundColor.b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(cam->LayerCullDistance(11), 80);
    // Layer 12 lies past the end of the twelve given distances, so it falls back to the far clip
    // plane of 500.
    EXPECT_FLOAT_EQ(cam->LayerCullDistance(12), 500);

    Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->type, LightType::Directional);
    EXPECT_EQ(sun->shadows, LightShadows::Soft);

    MeshRenderer* bus = GameObject::Find("Bus")->GetComponent<MeshRenderer>();
    ASSERT_NE(bus->mesh(), nullptr);
    EXPECT_EQ(bus->mesh()->name, "meshes/quad.obj");
    ASSERT_EQ(bus->sharedMaterials.size(), 2u);
    // Compares pointers: a name in the scene file gives the same shared material that
    // Material::Named returns, not a copy of it.
    EXPECT_EQ(bus->sharedMaterials[0], Material::Named("Livery"));
    // The file gives three channels only; the alpha left out has to match that of Color::red.
    EXPECT_EQ(bus->sharedMaterials[1]->color, Color::red);
    EXPECT_EQ(bus->shadowCastingMode, ShadowCastingMode::ShadowsOnly);

    ParticleSystem* rain = GameObject::Find("Rain")->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(rain->main.startSpeed, 12);
    EXPECT_EQ(rain->main.simulationSpace, ParticleSystemSimulationSpace::World);
    // The loaded playOnAwake must be in place before the system would start, otherwise it would be
    // playing by now.
    EXPECT_TRUE(rain->isStopped());
    EXPECT_EQ(rain->shape.boxSize, glm::vec3(20, 1, 20));
    EXPECT_FLOAT_EQ(rain->main.startLifetime, 5) << "fields not given keep their defaults";

    // Two separate mistakes, an enum value and a module field that do not exist. Both messages are
    // expected below, so reading must go on after the first error even though the load as a whole
    // fails.
    const std::string bad = R"({"format": 1, "objects": [
        {"id": "lamp", "name": "Lamp", "components": [
          {"type": "Light", "fields": {"type": "Neon"}},
          {"type": "ParticleSystem", "fields": {"main": {"speed": 3}}}]}]})";
    // Begins after the good scene has loaded, so it captures messages of the bad one only.
    LogCapture log;
    EXPECT_FALSE(
        SceneFile::LoadFromString(bad, "content/scenes/Bad.json", SceneManager::CreateScene("Bad"), &errors));
    EXPECT_TRUE(log.ContainsSubstring("unknown LightType value \"Neon\""));
    EXPECT_TRUE(log.ContainsSubstring("unknown main field \"speed\""));
}
