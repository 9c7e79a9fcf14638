/*
 * Keeps a trail of points in two parallel arrays, one for places and one for drift velocities, and
 * copies the places into a LineRenderer. Index 0 is the newest point and stays on the emitter;
 * higher indices are older. Start sizes the arrays, and Update then shifts them by one slot on
 * each timer tick and moves the points every frame.
 */
#include "world/Vant_LineRenderSmoke.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_LineRenderSmoke, Component)
    .Field("numberOfPoints", &Vant_LineRenderSmoke::numberOfPoints)
    .Field("updateSpeed", &Vant_LineRenderSmoke::updateSpeed)
    .Field("riseSpeed", &Vant_LineRenderSmoke::riseSpeed)
    .Field("spread", &Vant_LineRenderSmoke::spread)
    .Field("lineMaterial", &Vant_LineRenderSmoke::lineMaterial);

float Vant_LineRenderSmoke::NextFloat(float a, float b) {
    // Seeds on first use. Zero marks the unseeded state, and the shifts below could not leave it;
    // the + 1 keeps creation order 0 from giving a zero seed.
    if (rng_ == 0) rng_ = 0x9e3779b97f4a7c15ULL * (CreationOrder() + 1);
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits of the state divided by 2^24 give a fraction from 0 to just below 1, which a
    // float holds exactly.
    return a + (b - a) * float(rng_ >> 40) / float(1u << 24);
}

glm::vec3 Vant_LineRenderSmoke::RandomDirection() {
    glm::vec3 d(NextFloat(-1.0f, 1.0f), NextFloat(0.0f, 1.0f), NextFloat(-1.0f, 1.0f));
    float len = glm::length(d);
    d = len > 0.00001f ? d / len : glm::vec3(0.0f);
    d *= spread;
    // The rise is added after scaling, so `spread` does not change it. The random y is not below
    // 0, so with positive settings no point drifts downwards.
    d.y += riseSpeed;
    return d;
}

void Vant_LineRenderSmoke::Start() {
    numberOfPoints = std::max(numberOfPoints, 2);
    line = Ref<LineRenderer>(GetComponent<LineRenderer>());
    if (LineRenderer* l = line.Get()) {
        l->useWorldSpace = true;
        if (lineMaterial) l->SetSharedMaterial(lineMaterial);
    }
    lineSegment = 1.0f / float(numberOfPoints);
    positions.assign(size_t(numberOfPoints), transform().position());
    directions.assign(size_t(numberOfPoints), glm::vec3(0.0f));
    for (int i = 0; i < currentNumberOfPoints; ++i) directions[size_t(i)] = RandomDirection();
    if (LineRenderer* l = line.Get()) {
        l->SetPositionCount(currentNumberOfPoints);
        for (int i = 0; i < currentNumberOfPoints; ++i) l->SetPosition(i, positions[size_t(i)]);
    }
}

void Vant_LineRenderSmoke::Update() {
    if (positions.empty()) return;
    float dt = Time::deltaTime();
    LineRenderer* l = line.Get();
    timeSinceUpdate += dt;
    if (timeSinceUpdate > updateSpeed) {
        // Subtracting the interval instead of zeroing the timer carries the overshoot into the
        // next tick.
        timeSinceUpdate -= updateSpeed;
        if (!allPointsAdded) {
            ++currentNumberOfPoints;
            if (l) l->SetPositionCount(currentNumberOfPoints);
            directions[0] = RandomDirection();
            positions[0] = transform().position();
            if (currentNumberOfPoints >= numberOfPoints) allPointsAdded = true;
        }
        // Runs from the tail to the head so that each entry is copied before it is overwritten;
        // the other way round would smear point 0 over the whole trail.
        for (int i = currentNumberOfPoints - 1; i > 0; --i) {
            positions[size_t(i)] = positions[size_t(i - 1)];
            directions[size_t(i)] = directions[size_t(i - 1)];
        }
        directions[0] = RandomDirection();
    }
    for (int i = 1; i < currentNumberOfPoints; ++i) {
        positions[size_t(i)] += directions[size_t(i)] * dt;
        if (l) l->SetPosition(i, positions[size_t(i)]);
    }
    positions[0] = transform().position();
    if (l) l->SetPosition(0, positions[0]);
}
