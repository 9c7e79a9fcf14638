/*
 * Raises a scene event by running its scene-set calls in order and then its run-time listeners.
 * Each call looks up its weak target at that moment and goes by name to a component's operation,
 * failing that to one of its routines, or to a scene object. A component call that matches nothing
 * is logged with its argument spelled out.
 */
#include "platform/engine/SceneEvent.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace trayek {

namespace {
void CallPersistent(const PersistentCall& call) {
    Object* target = call.target.Get();
    if (!target) return;  // its object is gone: nothing to call
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (!ComponentRegistry::Call(*c, call.operation, call.argument)) {
            const TypeInfo* t = c->Type();
            // A name that is no plain operation may be a timed sequence, which is started by name
            // and without the argument.
            if (t && t->FindRoutine(call.operation)) {
                c->StartCoroutine(call.operation);
                return;
            }
            Log::Error("Scene event on \"{}\": {} has no operation \"{}\" taking {}", c->gameObject().name,
                       t ? t->name : std::string("the component"), call.operation,
                       DescribeValue(call.argument));
        }
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        // The object's own operations.
        if (call.operation == "SetActive") {
            // Any argument other than a bool leaves the object as it is, and the name is not sent
            // on as a message.
            if (auto* b = std::get_if<bool>(&call.argument)) g->SetActive(*b);
            return;
        }
        g->SendMessage(call.operation, call.argument);
    }
}
}  // namespace

void SceneEvent::Invoke() const {
    // Copy the actions: a called operation may change this event.
    if (!calls.empty()) {
        std::vector<PersistentCall> snapshot = calls;
        for (const auto& c : snapshot) CallPersistent(c);
    }
    runtime_.Raise();
}

SceneEventRef::SceneEventRef(Component& owner, SceneEvent& event) : owner_(&owner), event_(&event) {}

// event_ points into the owner, so it is handed out only while the owner's handle still resolves.
SceneEvent* SceneEventRef::Get() const { return owner_.Get() ? event_ : nullptr; }

std::string DescribeValue(const Value& v) {
    // The cases follow the order of the alternatives in Value; if that order changes, std::get
    // throws here.
    switch (v.index()) {
        case 0:
            return "no argument";
        case 1:
            return std::get<bool>(v) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int>(v));
        case 3:
            return std::to_string(std::get<float>(v));
        case 4:
            return "\"" + std::get<std::string>(v) + "\"";
        default: {
            Object* o = std::get<Ref<Object>>(v).Get();
            return o ? "object \"" + o->name + "\"" : "none";
        }
    }
}

}  // namespace trayek
