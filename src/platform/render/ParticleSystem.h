#pragma once
// A cloud of simple particles (rain, smoke, strobe points), simulated on the CPU every frame so
// that the app only has to draw them as camera-facing quads. Particles are born at a rate over
// time from a shape (point, sphere, box or cone, along the object's +z), fly at their start speed
// under an optional share of gravity, and die at the end of their lifetime. Code may also hand the
// system a set of particles at once (SetParticles). Draws come from the system's own random
// stream, seeded from its seed (or its creation order), so runs repeat and the effects do not
// shift the game's own random draws.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Particle.h"
#include "platform/render/RenderList.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace trayek {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Point, Sphere, Box, Cone };

class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5;  // seconds of emission per cycle
        bool loop = true;    // start the next cycle; otherwise stop emitting after one
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white;
        float gravityModifier = 0;  // share of the world's gravity (9.81 m/s² down)
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;  // plays whenever the object becomes active
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
    };
    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;  // sphere and cone
        float angle = 25;  // cone: degrees between +z and its side
        glm::vec3 boxSize{1.0f};
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    std::shared_ptr<Material> material;  // drawn with; none: plain quads in the start colour
    int randomSeed = 0;                  // 0: from the system's creation order

    ParticleSystem() = default;
    // A copy takes the settings, not the particles or the random stream.
    ParticleSystem(const ParticleSystem& o)
        : Component(o),
          main(o.main),
          emission(o.emission),
          shape(o.shape),
          material(o.material),
          randomSeed(o.randomSeed) {}

    void Play();
    // Stops emitting; the particles alive live out their time.
    void Stop();
    // Freezes everything until Play.
    void Pause();
    void Clear();
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `count` of `source` (at most maxParticles).
    // They move only while the system plays (or lives out its particles after Stop).
    void SetParticles(const std::vector<Particle>& source, int count);

    // One step of the simulation; Update runs it with the frame's game time.
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Draining, Paused };
    void EmitOne();
    float NextFloat();  // 0..1
    void Seed();

    State state_ = State::Stopped;
    State beforePause_ = State::Stopped;
    float time_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
    uint32_t plays_ = 0;
    std::vector<Particle> particles_;
    RenderSlot slot_;
};

// The modules in scene files are objects of their fields: "main": {"startSpeed": 3, ...}.
template <>
struct FieldCodec<ParticleSystem::MainModule> {
    static std::string Name() { return "particle main module"; }
    static bool Read(const nlohmann::json& j, ParticleSystem::MainModule& v, LoadContext& ctx,
                     std::string& e);
    static nlohmann::json Write(const ParticleSystem::MainModule& v);
    static void Remap(ParticleSystem::MainModule&, const RefRemap&) {}
};
template <>
struct FieldCodec<ParticleSystem::EmissionModule> {
    static std::string Name() { return "particle emission module"; }
    static bool Read(const nlohmann::json& j, ParticleSystem::EmissionModule& v, LoadContext& ctx,
                     std::string& e);
    static nlohmann::json Write(const ParticleSystem::EmissionModule& v);
    static void Remap(ParticleSystem::EmissionModule&, const RefRemap&) {}
};
template <>
struct FieldCodec<ParticleSystem::ShapeModule> {
    static std::string Name() { return "particle shape module"; }
    static bool Read(const nlohmann::json& j, ParticleSystem::ShapeModule& v, LoadContext& ctx,
                     std::string& e);
    static nlohmann::json Write(const ParticleSystem::ShapeModule& v);
    static void Remap(ParticleSystem::ShapeModule&, const RefRemap&) {}
};

}  // namespace trayek
