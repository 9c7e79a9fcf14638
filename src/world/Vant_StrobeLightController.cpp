/*
 * Shows a list of decals as particles, one particle for each decal present at Awake. Awake must
 * run first, as it sizes the particle list; DisplayParticle then copies the decals into it and
 * hands it to the particle system, and HideParticle turns the points transparent and switches the
 * system's object off. The colour methods write to the decals alone, so a new colour is seen only
 * after the next DisplayParticle.
 */
#include "world/Vant_StrobeLightController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

using namespace trayek;

REGISTER_ENUM(Vant_eStrobeSide, {{"ALL", Vant_eStrobeSide::ALL},
                                 {"LEFT", Vant_eStrobeSide::LEFT},
                                 {"RIGHT", Vant_eStrobeSide::RIGHT}});

REGISTER_COMPONENT(Vant_StrobeLightController, Component)
    .Field("decalData", &Vant_StrobeLightController::decalData)
    .Field("colorGradient", &Vant_StrobeLightController::colorGradient)
    .Operation("DisplayParticle", static_cast<void (Vant_StrobeLightController::*)(int)>(
                                      &Vant_StrobeLightController::DisplayParticle))
    .Operation("HideParticle", &Vant_StrobeLightController::HideParticle)
    .Operation("HideAllParticle", &Vant_StrobeLightController::HideAllParticle)
    .Operation("RandomColor", &Vant_StrobeLightController::RandomColor)
    .Operation("UniformRandomColor", &Vant_StrobeLightController::UniformRandomColor)
    .Operation("Mirror", &Vant_StrobeLightController::Mirror);

void Vant_StrobeLightController::Awake() {
    strobeParticleSystem = Ref<ParticleSystem>(gameObject().GetComponentInChildren<ParticleSystem>(true));
    maxDecal = int(decalData.size());
    particles.assign(size_t(maxDecal), Particle{});
    for (Particle& p : particles) {
        p.remainingLifetime = 1e9f;  // strobe points live until hidden
        p.startLifetime = 1e9f;
        // Zero alpha keeps a point unseen until its decal is copied in, so showing LEFT first
        // hands over the right half still transparent.
        p.startColor.a = 0;
    }
}

void Vant_StrobeLightController::DisplayParticle(int side) {
    // Rounded down, so an odd count gives the extra decal to the right: of 7, LEFT takes 0 to 2
    // and RIGHT 3 to 6. Any other side value covers the whole list.
    int h = int(float(maxDecal) * 0.5f);
    int from = 0, to = maxDecal;
    if (side == int(Vant_eStrobeSide::LEFT)) to = h;
    if (side == int(Vant_eStrobeSide::RIGHT)) from = h;
    // The lists can differ in length once Mirror has run, so the shortest length bounds the loop
    // and both indexes stay in range.
    int count = std::min<int>(maxDecal, int(std::min(particles.size(), decalData.size())));
    for (int i = from; i < std::min(to, count); ++i) {
        Particle& p = particles[size_t(i)];
        const Vant_ParticleDecalData& d = decalData[size_t(i)];
        p.position = d.position;
        p.startSize = d.size;
        p.startColor = Color32(d.color);
    }
    ParticleSystem* system = strobeParticleSystem.Get();
    if (!system) return;
    system->gameObject().SetActive(true);
    // The whole list is handed over, so a side lit earlier and not hidden since stays lit beside
    // the new one.
    system->SetParticles(particles, int(particles.size()));
}

// The side passed in has no effect: both halves go dark together.
void Vant_StrobeLightController::HideParticle(int) {
    size_t count = std::min(particles.size(), decalData.size());
    for (size_t i = 0; i < count; ++i) {
        // Works on a copy, so the decal keeps its own alpha for the next DisplayParticle.
        Color c = decalData[i].color;
        c.a = 0;
        particles[i].startColor = Color32(c);
    }
    if (ParticleSystem* system = strobeParticleSystem.Get()) system->gameObject().SetActive(false);
}

void Vant_StrobeLightController::HideAllParticle() {
    HideParticle(int(Vant_eStrobeSide::ALL));
    HideParticle(int(Vant_eStrobeSide::ALL));
}

void Vant_StrobeLightController::RandomColor() {
    // Draws a new gradient position for each decal, whereas UniformRandomColor draws one for them
    // all.
    for (Vant_ParticleDecalData& d : decalData) d.color = colorGradient.Evaluate(Random::Range(0.0f, 1.0f));
}

void Vant_StrobeLightController::UniformRandomColor() {
    ChangeColor(colorGradient.Evaluate(Random::Range(0.0f, 1.0f)));
}

void Vant_StrobeLightController::ChangeColor(const Color& color) {
    for (Vant_ParticleDecalData& d : decalData) d.color = color;
}

void Vant_StrobeLightController::Mirror() {
    // The list grows by its mirror images; the particle states keep their size from creation.
    size_t n = decalData.size();
    decalData.reserve(n * 2);
    // Walks back from the last original entry, so a, b, c becomes a, b, c, c', b', a'. Testing
    // before the decrement ends the unsigned count at 0 and copes with an empty list.
    for (size_t i = n; i-- > 0;) {
        Vant_ParticleDecalData d = decalData[i];
        d.position.x = -d.position.x;
        decalData.push_back(d);
    }
}
