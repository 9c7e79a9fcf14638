/*
 * Measures frame cost by building a new engine for each run, letting the scene settle and then
 * timing steps of a fixed length. MeasureJakarta plays the real driving scene, while
 * MeasureOcclusionPass and MeasureCity build their own fields of boxes; Table runs them one after
 * another and formats the results as Markdown. The Jakarta and city runs share the static
 * FrameProfile counters, which they reset after the warm-up and enable just for the measured
 * frames, so two such runs must not overlap.
 */
#include "performance/GameBenchmark.h"

#include "core/Vant_EasySaveManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "performance/Vant_DynamicOcclusionSystem.h"
#include "traffic/Vant_AIWheelDrive.h"
#include "ui/Vant_UIManager.h"

#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/StoreDatabase.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>

using namespace trayek;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// What the renderer does before it issues its draws: the main camera's walk over the visible meshes.
int DrawWalk() {
    const Camera* cam = Camera::main();
    RenderWorld* world = RenderWorld::Find();
    // Without a main camera or a render world the drawn count is simply 0.
    if (!cam || !world) return 0;
    int n = 0;
    world->ForEachVisibleMesh(*cam, [&](const auto&...) { ++n; });
    return n;
}
}  // namespace

GameFrameCost GameBenchmark::MeasureJakarta(int quality, int frames) {
    GameFrameCost cost;
    cost.quality = quality;
    cost.frames = frames;
    // The store is opened before the engine exists and closed after the inner block has destroyed
    // it, so the game has a store for its whole life.
    StoreDatabase::OpenMemory();
    {
        LogCapture quiet;
        auto engine = std::make_unique<Engine>(3);
        AudioOutput::Silent();
        ConfigureGame();
        Vant_EasySaveManager::SetQuality(quality);
        SceneManager::LoadScene("Essential");
        // Waits at most 600 steps, which is 10 game-seconds, so a scene that does not place its
        // bus cannot hang the run.
        for (int i = 0; i < 600 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
        // The setting was stored before the scene existed; this tells the listeners that
        // subscribed while it loaded.
        Vant_UIManager::OnQualitySet.Raise(quality);
        // The demo drive, so the spawn sphere keeps placing cars around the moving bus.
        if (BusAutopilot* pilot = BusAutopilot::Engage()) pilot->buysEmergencyFuel = true;
        engine->Run(20, kDt);

        // Resetting here keeps the scene load and the 20 seconds of settling out of the figures.
        FrameProfile::Reset();
        FrameProfile::enabled = true;
        double walkMs = 0;
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            engine->Step(kDt);
            // The draw walk happens outside Step, so the profile does not contain it; it is timed
            // here and added to the render and frame totals below.
            const double w = FrameProfile::Now();
            cost.drawnMeshes = DrawWalk();
            walkMs += FrameProfile::Now() - w;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        FrameProfile::enabled = false;

        // With 300 frames the factor is 3.33, so a total of 600 ms becomes 2000 µs per frame.
        const double perFrame = 1000.0 / frames;  // ms in total -> µs per frame
        cost.physicsUs = FrameProfile::physicsMs * perFrame;
        cost.renderUs = (FrameProfile::renderMs + walkMs) * perFrame;
        cost.occlusionUs = FrameProfile::occlusionMs * perFrame;
        cost.frameUs = (FrameProfile::frameMs + walkMs) * perFrame;
        // Logic is not timed itself but is what remains of the frame, so work that no other
        // counter covers lands here. The draw walk is in both the frame and the render figure and
        // cancels out.
        cost.logicUs = cost.frameUs - cost.physicsUs - cost.renderUs - cost.occlusionUs;
        // For example, 300 frames are 5 game-seconds; computed in half a second they give a factor
        // of 10.
        cost.realTimeFactor = wall > 0 ? (frames * kDt) / wall : 0;
        // The counts are read while the engine and its scene still exist.
        if (RenderWorld* world = RenderWorld::Find()) {
            cost.renderers = int(world->renderers().size());
            cost.indexed = int(world->indexedCount());
            cost.moving = int(world->movingCount());
        }
        cost.aiCars = int(FindObjectsOfType<Vant_AIWheelDrive>().size());
        engine.reset();
    }
    StoreDatabase::Close();
    return cost;
}

// Averages the time that the system itself reports for a pass, so the loop around it is not
// counted. `passes` must be at least 1, as the mean divides by it.
double GameBenchmark::MeasureOcclusionPass(int renderers, int passes, bool still) {
    double ms = 0;
    LogCapture quiet;
    auto engine = std::make_unique<Engine>(3);
    Scene scene = SceneManager::CreateScene("Occlusion");
    SceneManager::SetActiveScene(scene);
    GameObject& camObject = GameObject::Create("Camera");
    camObject.SetTag("MainCamera");
    camObject.AddComponent<Camera>();
    // A square field of boxes ahead of and around the camera, about a tenth of them in its view.
    const int side = int(std::ceil(std::sqrt(double(renderers))));
    // For 1000 renderers the side is 32, so x runs from -64 to 60 in steps of 4, and the last row
    // holds just 8 boxes.
    for (int i = 0; i < renderers; ++i) {
        GameObject& g = GameObject::Create("Box");
        g.SetTag("Occludable");
        g.isStatic = still;
        g.transform().SetPosition({float(i % side - side / 2) * 4.0f, 0, float(i / side - side / 2) * 4.0f});
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        g.AddComponent<MeshRenderer>();
    }
    GameObject& holder = GameObject::Create("Occlusion System");
    // The holder stays inactive until the tags and the quality switch are set, so the system first
    // becomes active with these settings.
    holder.SetActive(false);
    auto& system = holder.AddComponent<Vant_DynamicOcclusionSystem>();
    system.tags = {"Occludable"};
    system.autoQuality = false;
    holder.SetActive(true);
    engine->Step(kDt);
    system.OcclusionPass();  // the first pass switches most boxes off; later ones change nothing
    for (int i = 0; i < passes; ++i) {
        system.OcclusionPass();
        ms += system.ms;
    }
    engine.reset();
    return ms / passes;
}

// Times a synthetic city whose car takes the same path at every size, so differences come from the
// number of blocks and from their static flag.
CityFrameCost GameBenchmark::MeasureCity(int side, bool still, int frames) {
    CityFrameCost cost;
    cost.blocks = side * side;
    cost.still = still;
    LogCapture quiet;
    auto engine = std::make_unique<Engine>(3);
    Scene scene = SceneManager::CreateScene("City");
    SceneManager::SetActiveScene(scene);
    GameObject& ground = GameObject::Create("Ground");
    ground.isStatic = true;
    ground.transform().SetPosition({0, -0.5f, 0});
    // The ground reaches 200 m past the city on each side; for 60 blocks a side it is 1600 m wide.
    // Being 1 m thick and centred at -0.5, it has its top at y = 0.
    ground.AddComponent<BoxCollider>().size = {float(side) * 20 + 400, 1, float(side) * 20 + 400};
    for (int i = 0; i < side * side; ++i) {
        GameObject& g = GameObject::Create("Block");
        g.isStatic = still;
        // Rows of blocks either side of streets along z; the car drives up the middle street.
        const float x = float(i % side - side / 2) * 20 + 10, z = float(i / side - side / 2) * 20;
        // A 12 m cube centred at y = 6 stands on the ground. With an even side the middle columns
        // are at x = -10 and 10, which leaves a street from -4 to 4.
        g.transform().SetPosition({x, 6, z});
        g.transform().SetLocalScale({12, 12, 12});
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        g.AddComponent<MeshRenderer>();
        g.AddComponent<BoxCollider>();
    }
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 1, -100});
    car.AddComponent<BoxCollider>().size = {2, 1.5f, 4.5f};
    // Kinematic, because the loop below sets the car's position directly and gravity or contacts
    // must not move it.
    car.AddComponent<Rigidbody>().isKinematic = true;
    car.AddComponent<MeshFilter>(PrimitiveType::Box);
    car.AddComponent<MeshRenderer>();
    GameObject& camObject = GameObject::Create("Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetParent(&car.transform(), false);
    camObject.transform().SetLocalPosition({0, 3, -8});
    Camera& camera = camObject.AddComponent<Camera>();
    // The short view distance keeps the far blocks of a larger city out of the draw walk.
    camera.farClipPlane = 200;
    // Ten unmeasured frames take the work of setting up the scene out of the result.
    engine->RunFrames(10, kDt);

    FrameProfile::Reset();
    FrameProfile::enabled = true;
    double walkMs = 0;
    const double began = FrameProfile::Now();
    // Over 300 frames the car goes from z = -100 to about -50.
    for (int i = 0; i < frames; ++i) {
        // 10 m/s up the middle street, the same stretch at every size.
        car.transform().SetPosition({0, 1, -100 + float(i) * 10 * kDt});
        engine->Step(kDt);
        const double w = FrameProfile::Now();
        cost.drawn = DrawWalk();
        walkMs += FrameProfile::Now() - w;
    }
    const double wall = FrameProfile::Now() - began;
    FrameProfile::enabled = false;
    const double perFrame = 1000.0 / frames;
    // The wall time already spans both the step and the draw walk, so walkMs is not added as it is
    // in MeasureJakarta.
    cost.frameUs = wall * perFrame;
    cost.physicsUs = FrameProfile::physicsMs * perFrame;
    cost.renderUs = (FrameProfile::renderMs + walkMs) * perFrame;
    engine.reset();
    return cost;
}

std::string GameBenchmark::Table(int frames) {
    std::string out =
        "| Jakarta, quality | AI cars | renderers (in the static grid) | drawn | frame µs | logic µs | "
        "physics µs | "
        "occlusion/LOD µs | render submission µs | real-time factor "
        "|\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (int q = 0; q < 3; ++q) {
        const GameFrameCost c = MeasureJakarta(q, frames);
        out +=
            fmt::format("| {} | {} | {} ({}) | {} | {:.1f} | {:.1f} | {:.1f} | {:.1f} | {:.1f} | {:.0f}× |\n",
                        q, c.aiCars, c.renderers, c.indexed, c.drawnMeshes, c.frameUs, c.logicUs, c.physicsUs,
                        c.occlusionUs, c.renderUs, c.realTimeFactor);
    }
    out +=
        "\n| occlusion pass alone, renderers | ms per pass, still (static) boxes | ms per pass, moving boxes "
        "|\n"
        "|---|---|---|\n";
    // The largest field gets 5 passes instead of 30 because each one costs far more; the table
    // shows means, so the rows remain comparable.
    for (int n : {1000, 10000, 100000})
        out +=
            fmt::format("| {} | {:.3f} | {:.3f} |\n", n, MeasureOcclusionPass(n, n >= 100000 ? 5 : 30, true),
                        MeasureOcclusionPass(n, n >= 100000 ? 5 : 30, false));
    out +=
        "\n| plain city, blocks | marked static | drawn | frame µs | physics µs | render submission µs |\n"
        "|---|---|---|---|---|---|\n";
    // Sides of 60 and 120 give 3600 and 14400 blocks. These rows use 300 frames whatever `frames`
    // says.
    for (bool still : {true, false})
        for (int side : {60, 120}) {
            const CityFrameCost c = MeasureCity(side, still, 300);
            out += fmt::format("| {} | {} | {} | {:.1f} | {:.1f} | {:.1f} |\n", c.blocks,
                               still ? "yes" : "no", c.drawn, c.frameUs, c.physicsUs, c.renderUs);
        }
    return out;
}
