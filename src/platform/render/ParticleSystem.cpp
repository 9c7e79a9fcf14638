/*
 * Runs a particle cloud as a small state machine: Playing emits and moves, Draining only moves,
 * Paused and Stopped do nothing. Update passes the frame time to Simulate, which first ages and
 * moves the live particles and then turns elapsed time into births through Emit and EmitOne.
 * Random draws come from one generator, seeded on first use, so an extra draw changes the
 * particles born after it. The second half reads and writes the settings modules as JSON objects,
 * driven by one table of named fields per module.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace trayek {

REGISTER_ENUM(ParticleSystemSimulationSpace, {{"Local", ParticleSystemSimulationSpace::Local},
                                              {"World", ParticleSystemSimulationSpace::World}});
REGISTER_ENUM(ParticleSystemShapeType, {{"Point", ParticleSystemShapeType::Point},
                                        {"Sphere", ParticleSystemShapeType::Sphere},
                                        {"Box", ParticleSystemShapeType::Box},
                                        {"Cone", ParticleSystemShapeType::Cone}});

REGISTER_COMPONENT(ParticleSystem, Component)
    .Field("main", &ParticleSystem::main)
    .Field("emission", &ParticleSystem::emission)
    .Field("shape", &ParticleSystem::shape)
    .Field("material", &ParticleSystem::material)
    .Field("randomSeed", &ParticleSystem::randomSeed)
    .Operation("Play", &ParticleSystem::Play)
    .Operation("Stop", &ParticleSystem::Stop)
    .Operation("Pause", &ParticleSystem::Pause)
    .Operation("Clear", &ParticleSystem::Clear);

namespace {
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
}

// Mixes the seed over all 64 bits with the SplitMix64 steps, so neighbouring seeds such as 1 and 2
// give unrelated streams. The lowest bit is forced on because xorshift would stay at zero for
// ever, and because zero in rng_ means not yet seeded.
void ParticleSystem::Seed() {
    uint64_t z = uint64_t(randomSeed != 0 ? uint32_t(randomSeed) : CreationOrder()) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    rng_ = (z ^ (z >> 31)) | 1u;
}

// One xorshift64* step; a nonzero state never becomes zero, so seeding happens once. The top 24
// bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 possible results.
float ParticleSystem::NextFloat() {
    if (rng_ == 0) Seed();
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return float((rng_ * 0x2545f4914f6cdd1dULL) >> 40) / float((1u << 24) - 1);
}

void ParticleSystem::Play() {
    // Resuming returns to the state before the pause, so a draining system goes on draining and
    // does not start to emit. A system paused while stopped falls through and starts afresh.
    if (state_ == State::Paused && beforePause_ != State::Stopped) {
        state_ = beforePause_;
        return;
    }
    // Play on a playing system keeps its clock, while a draining one begins a new cycle alongside
    // its old particles.
    if (state_ != State::Playing) {
        time_ = 0;
        emitDebt_ = 0;
    }
    state_ = State::Playing;
    particles_.reserve(size_t(std::max(main.maxParticles, 0)));
}

void ParticleSystem::Stop() {
    if (state_ == State::Stopped) return;
    // This also ends a pause: frozen particles age again once the state is Draining.
    state_ = particles_.empty() ? State::Stopped : State::Draining;
}

void ParticleSystem::Pause() {
    // A second Pause must not store Paused in beforePause_, or Play would restore the pause.
    if (state_ == State::Paused) return;
    beforePause_ = state_;
    state_ = State::Paused;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) EmitOne();
    // Simulate skips a stopped system, so particles emitted by hand need Draining to move and die.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Draining;
}

void ParticleSystem::EmitOne() {
    glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Point:
            break;
        case ParticleSystemShapeType::Sphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere; z = 0.6
            // gives r = 0.8. The max keeps a negative number from reaching the root.
            float z = 2 * NextFloat() - 1, phi = 2 * Mathf::PI * NextFloat();
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(phi), r * std::sin(phi), z};
            pos = dir * shape.radius * NextFloat();
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = (glm::vec3(NextFloat(), NextFloat(), NextFloat()) - 0.5f) * shape.boxSize;
            break;
        case ParticleSystemShapeType::Cone: {
            // A point of the base disc; the further out, the more the direction leans to the side.
            float r = std::sqrt(NextFloat()), phi = 2 * Mathf::PI * NextFloat();
            // The square root in r spreads points evenly over the disc's area; without it they
            // would crowd at the centre.
            glm::vec2 c(std::cos(phi) * r, std::sin(phi) * r);
            pos = glm::vec3(c * shape.radius, 0.0f);
            // At the rim c has length 1 and the direction leans by the full angle; with 25
            // degrees, a point halfway out leans by about 13. The clamp stops short of 90, where
            // the tangent grows without bound.
            float lean = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            dir = glm::normalize(glm::vec3(c * lean, 1.0f));
            break;
        }
    }
    Particle p;
    p.startSize = main.startSize;
    p.startColor = Color32(main.startColor);
    p.remainingLifetime = p.startLifetime = main.startLifetime;
    // World particles are placed once at birth and stay behind when the object moves; local ones
    // keep following it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * main.startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * main.startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0 || state_ == State::Paused || state_ == State::Stopped) return;
    glm::vec3 g = kGravity * main.gravityModifier;
    // Local velocities are in the object's axes, so gravity is turned into them to keep pulling
    // down in the world when the object is tilted.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        g = transform().InverseTransformDirection(g);
    // Survivors move to the front in place and keep their order; live never passes i, so no unread
    // particle is overwritten.
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[live++] = p;
    }
    particles_.erase(particles_.begin() + std::ptrdiff_t(live), particles_.end());

    if (state_ == State::Playing) {
        time_ += dt;
        if (emission.enabled && emission.rateOverTime > 0) {
            // Fractions of a particle carry over: at 10 per second and steps of 0.03 s the debt
            // reaches 1.2 on the fourth step, one is born and 0.2 stays. The margin of 1e-6
            // accepts a sum that rounding left just under a whole number. Births refused by
            // maxParticles leave the debt too, so they are not caught up later.
            emitDebt_ += double(emission.rateOverTime) * double(dt);
            int n = int(std::floor(emitDebt_ + 1e-6));
            emitDebt_ -= n;
            Emit(n);
        }
        if (time_ >= main.duration) {
            // Keeping the remainder stops cycles from drifting: 5.02 s with a duration of 5 goes
            // on at 0.02. A duration of zero or less drains even with loop set, which also keeps
            // zero out of fmod.
            if (main.loop && main.duration > 0)
                time_ = std::fmod(time_, main.duration);
            else
                state_ = State::Draining;
        }
    }
    // Tested last, so a system that ends its cycle with no particles stops in the same step.
    if (state_ == State::Draining && particles_.empty()) state_ = State::Stopped;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& source, int count) {
    // The inner max keeps the upper bound at zero or more, as std::clamp needs. A count of 5 with
    // 3 in source and room for 1000 takes 3.
    size_t n = size_t(std::clamp(count, 0, std::min(int(source.size()), std::max(main.maxParticles, 0))));
    particles_.assign(source.begin(), source.begin() + std::ptrdiff_t(n));
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::OnEnable() {
    RenderWorld::Get().Add(*this, slot_);
    if (main.playOnAwake) Play();
}

// The random stream is left alone, so enabling again continues it and does not repeat the earlier
// draws. The emission debt can stay as well, since Play from Stopped clears it.
void ParticleSystem::OnDisable() {
    RenderWorld::Get().Remove(*this, slot_);
    state_ = State::Stopped;
    particles_.clear();
    time_ = 0;
}

// ---- Scene-file modules ------------------------------------------------------------------------

namespace {
// Reader and writer are type-erased so that fields of different types fit in one table.
template <typename S>
struct ModuleField {
    const char* name;
    std::function<bool(const nlohmann::json&, S&, LoadContext&, std::string&)> read;
    std::function<nlohmann::json(const S&)> write;
};

// T is deduced from the member pointer, which picks the matching FieldCodec for both directions.
template <typename S, typename T>
ModuleField<S> F(const char* name, T S::*member) {
    return {name,
            [member](const nlohmann::json& j, S& s, LoadContext& ctx, std::string& e) {
                return FieldCodec<T>::Read(j, s.*member, ctx, e);
            },
            [member](const S& s) { return FieldCodec<T>::Write(s.*member); }};
}

template <typename S>
bool ReadModule(const std::vector<ModuleField<S>>& fields, const char* module, const nlohmann::json& j, S& v,
                LoadContext& ctx, std::string& e) {
    if (!j.is_object()) return e = std::string("the ") + module + " module is an object of its fields", false;
    // Reading goes into a copy that is assigned only at the end, so an error leaves v as it was.
    // Fields absent from j keep the values v already had.
    S out = v;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = std::find_if(fields.begin(), fields.end(),
                              [&](const ModuleField<S>& x) { return it.key() == x.name; });
        if (f == fields.end())
            return e = std::string("unknown ") + module + " field \"" + it.key() + "\"", false;
        // Puts the path in front of the codec's own message, so an error begins like
        // "main.startSpeed: ".
        if (!f->read(it.value(), out, ctx, e))
            return e = std::string(module) + "." + it.key() + ": " + e, false;
    }
    v = out;
    return true;
}

template <typename S>
nlohmann::json WriteModule(const std::vector<ModuleField<S>>& fields, const S& v) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& f : fields) j[f.name] = f.write(v);
    return j;
}

using Main = ParticleSystem::MainModule;
using Emission = ParticleSystem::EmissionModule;
using Shape = ParticleSystem::ShapeModule;

// The names are the keys in scene files; after a rename, files with the old key fail as having an
// unknown field. A member without an entry is neither read nor written.
const std::vector<ModuleField<Main>>& MainFields() {
    static const std::vector<ModuleField<Main>> f = {F("duration", &Main::duration),
                                                     F("loop", &Main::loop),
                                                     F("startLifetime", &Main::startLifetime),
                                                     F("startSpeed", &Main::startSpeed),
                                                     F("startSize", &Main::startSize),
                                                     F("startColor", &Main::startColor),
                                                     F("gravityModifier", &Main::gravityModifier),
                                                     F("maxParticles", &Main::maxParticles),
                                                     F("simulationSpace", &Main::simulationSpace),
                                                     F("playOnAwake", &Main::playOnAwake)};
    return f;
}
const std::vector<ModuleField<Emission>>& EmissionFields() {
    static const std::vector<ModuleField<Emission>> f = {F("enabled", &Emission::enabled),
                                                         F("rateOverTime", &Emission::rateOverTime)};
    return f;
}
const std::vector<ModuleField<Shape>>& ShapeFields() {
    static const std::vector<ModuleField<Shape>> f = {F("shapeType", &Shape::shapeType),
                                                      F("radius", &Shape::radius), F("angle", &Shape::angle),
                                                      F("boxSize", &Shape::boxSize)};
    return f;
}
}  // namespace

bool FieldCodec<Main>::Read(const nlohmann::json& j, Main& v, LoadContext& ctx, std::string& e) {
    return ReadModule(MainFields(), "main", j, v, ctx, e);
}
nlohmann::json FieldCodec<Main>::Write(const Main& v) { return WriteModule(MainFields(), v); }
bool FieldCodec<Emission>::Read(const nlohmann::json& j, Emission& v, LoadContext& ctx, std::string& e) {
    return ReadModule(EmissionFields(), "emission", j, v, ctx, e);
}
nlohmann::json FieldCodec<Emission>::Write(const Emission& v) { return WriteModule(EmissionFields(), v); }
bool FieldCodec<Shape>::Read(const nlohmann::json& j, Shape& v, LoadContext& ctx, std::string& e) {
    return ReadModule(ShapeFields(), "shape", j, v, ctx, e);
}
nlohmann::json FieldCodec<Shape>::Write(const Shape& v) { return WriteModule(ShapeFields(), v); }

}  // namespace trayek
