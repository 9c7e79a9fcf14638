// Particle systems: how many particles a rate gives over time, the cap, lifetimes, one-shot
// systems, stopping and pausing, handing particles over, and repeatable runs.
#include "platform/render/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {
// Members are built in order and torn down in reverse, so the engine exists before the scene is
// created and outlives it.
struct ParticleTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    // The default lifetime of 100 seconds outlasts every run here, so unless a test passes a
    // shorter one, the count equals the number emitted. The settings go in after AddComponent,
    // when the system is already playing, but before any frame has run.
    ParticleSystem& NewSystem(float rate, float lifetime = 100) {
        GameObject& g = GameObject::Create("rain", scene);
        ParticleSystem::MainModule main;
        main.startLifetime = lifetime;
        ParticleSystem& ps = g.AddComponent<ParticleSystem>();
        ps.main = main;
        ps.emission.rateOverTime = rate;
        return ps;
    }
    // A fixed step of 1/60 s makes 60 frames one second.
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }
};
}  // namespace

TEST_F(ParticleTest, RateOverTimeGivesThatManyParticlesPerSecond) {
    ParticleSystem& ps = NewSystem(30);
    EXPECT_TRUE(ps.isPlaying()) << "plays when its object becomes active";
    Frames(120);
    // 30 per second is half a particle per frame, so the fraction has to carry over between
    // frames: 120 frames give 2 s × 30 = 60. Rounding each frame by itself would give 0 or 120.
    EXPECT_EQ(ps.particleCount(), 60);
    ps.emission.rateOverTime = 0;  // a fade can take the rate down to nothing
    Frames(60);
    EXPECT_EQ(ps.particleCount(), 60);

    ParticleSystem& capped = NewSystem(500);
    capped.main.maxParticles = 100;
    Frames(60);
    EXPECT_EQ(capped.particleCount(), 100);
    // The first system is still listed although its rate is now zero.
    EXPECT_EQ(RenderWorld::Get().particleSystems().size(), 2u);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& ps = NewSystem(60, 0.5f);
    Frames(60);
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "half a second's worth is alive at any time";

    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isStopped()) << "still living out its particles";
    // 40 frames are about 0.67 s, longer than the 0.5 s lifetime, so even the youngest particle
    // has died. Only then does isStopped() turn true.
    Frames(40);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());

    // A single cycle: emits for its duration only.
    ParticleSystem& once = NewSystem(10);
    once.main.loop = false;
    once.main.duration = 1;
    // Three seconds cover the one-second duration three times: a looping system would have emitted
    // 30, a single cycle gives 1 s × 10.
    Frames(180);
    EXPECT_EQ(once.particleCount(), 10);
}

TEST_F(ParticleTest, PauseFreezesAndDeactivationClears) {
    ParticleSystem& ps = NewSystem(30);
    ps.main.startSpeed = 5;
    ps.shape.shapeType = ParticleSystemShapeType::Point;
    Frames(30);
    ps.Pause();
    int count = ps.particleCount();
    // Copied by value, so it keeps the paused position while the live particle moves on.
    glm::vec3 first = ps.particles()[0].position;
    Frames(30);
    EXPECT_EQ(ps.particleCount(), count);
    EXPECT_EQ(ps.particles()[0].position, first);
    ps.Play();
    Frames(1);
    EXPECT_GT(ps.particles()[0].position.z, first.z) << "flies along the object's +z again";

    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    // Set while the object is inactive, so that activating it again finds the flag off and leaves
    // the system stopped.
    ps.main.playOnAwake = false;
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleTest, HandedParticlesStayUntilTheSystemRuns) {
    ParticleSystem& strobe = NewSystem(0);
    strobe.Stop();
    // These particles get only a position, no lifetime, which is why the first frame after Play()
    // removes all six.
    std::vector<Particle> points(6);
    for (int i = 0; i < 6; ++i) points[size_t(i)].position = glm::vec3(float(i), 0, 0);
    strobe.SetParticles(points, 6);
    Frames(10);
    ASSERT_EQ(strobe.particleCount(), 6) << "a stopped system does not age them";
    EXPECT_EQ(strobe.particles()[5].position.x, 5);
    strobe.Play();
    Frames(1);
    EXPECT_EQ(strobe.particleCount(), 0) << "a particle with no lifetime left is gone once it runs";
}

TEST(ParticleSeedTest, SameSeedSameParticles) {
    // Each run has its own engine, gone when the lambda returns, so the seed is the only thing
    // that differs between runs. No frame is stepped: Emit(5) on the stopped system supplies all
    // the particles, and index 4 is the last of them.
    auto run = [](int seed) {
        Engine e;
        Scene s = SceneManager::CreateScene("Run");
        ParticleSystem& ps = GameObject::Create("smoke", s).AddComponent<ParticleSystem>();
        ps.Stop();
        ps.randomSeed = seed;
        ps.shape.shapeType = ParticleSystemShapeType::Sphere;
        ps.Emit(5);
        return ps.particles()[4].position;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}
