#include "traffic/Vant_WaypointAlter.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

REGISTER_COMPONENT(Vant_WaypointAlter, trayek::Component)
    .Field("alterWaypoint", &Vant_WaypointAlter::alterWaypoint);

// The message goes by name to the body's object and all its children, so any kind of driver on
// the vehicle takes the new waypoint. A redirector whose target went with its map sends nothing:
// a car handed none would give up its chain.
void Vant_WaypointAlter::OnTriggerEnter(trayek::Collider& other) {
    trayek::Rigidbody* body = other.attachedRigidbody();
    trayek::GameObject& vehicle = body ? body->gameObject() : other.gameObject();
    if (!vehicle.CompareTag("Bus")) return;
    Vant_Waypoint* target = alterWaypoint.Get();
    if (!target) return;
    vehicle.BroadcastMessage("SetWaypoint", trayek::Ref<trayek::Object>(target));
}
