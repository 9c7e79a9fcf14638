/*
 * Turns trigger contacts into scene events, but only for colliders tagged "Player"; other bodies
 * are ignored. Derived zones can reuse the same tag test in their own overrides.
 */
#include "stops/Vant_PlayerDetector.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"

REGISTER_COMPONENT(Vant_PlayerDetector, trayek::Component)
    .Field("OnPlayerEnter", &Vant_PlayerDetector::OnPlayerEnter)
    .Field("OnPlayerExit", &Vant_PlayerDetector::OnPlayerExit)
    .Field("showGizmos", &Vant_PlayerDetector::showGizmos)
    .Operation("DebugLog", &Vant_PlayerDetector::DebugLog);

bool Vant_PlayerDetector::IsPlayer(const trayek::Collider& other) { return other.CompareTag("Player"); }

void Vant_PlayerDetector::DebugLog(const std::string& text) { trayek::Log::Info(text); }

// No count is kept of what is inside: each call with a tagged collider raises the event again.
void Vant_PlayerDetector::OnTriggerEnter(trayek::Collider& other) {
    if (IsPlayer(other)) OnPlayerEnter.Invoke();
}

void Vant_PlayerDetector::OnTriggerExit(trayek::Collider& other) {
    if (IsPlayer(other)) OnPlayerExit.Invoke();
}
