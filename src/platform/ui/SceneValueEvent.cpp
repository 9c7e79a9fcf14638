/*
 * Runs the scene actions of a value event and converts them from and to JSON. In memory a dynamic
 * action has no mark of its own: it is a call whose argument is empty. The reader and the writer
 * translate between that and the "dynamic" flag and leave the rest of the format to the SceneEvent
 * codec. Invoking puts the value into the empty arguments of a copy and runs the copy as a plain
 * scene event.
 */
#include "platform/ui/SceneValueEvent.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace trayek::detail {

void InvokeSceneCalls(const std::vector<PersistentCall>& calls, const Value& value) {
    // The value goes into a copy, since a call that kept it would no longer count as dynamic and
    // would pass the same value at the next event.
    SceneEvent run;
    run.calls = calls;
    for (PersistentCall& c : run.calls) {
        if (HasValue(c.argument)) continue;
        Object* target = c.target.Get();
        if (dynamic_cast<GameObject*>(target)) {
            c.argument = value;
        } else if (auto* comp = dynamic_cast<Component*>(target)) {
            const TypeInfo* t = comp->Type();
            // The value is given only to an operation that takes one argument; a toggle's Click,
            // which takes none, keeps its empty argument and can still be bound to a value event.
            const OperationInfo* op = t ? t->FindOperation(c.operation) : nullptr;
            if (op && op->argCount == 1) c.argument = value;
        }
    }
    run.Invoke();
}

}  // namespace trayek::detail

namespace trayek::detail {

bool ReadValueEventCalls(const nlohmann::json& j, const nlohmann::json& sample,
                         std::vector<PersistentCall>& calls, LoadContext& ctx, std::string& e) {
    if (!j.is_array())
        return e = "a scene event is an array of actions, found " + std::string(j.type_name()), false;
    // The plain scene-event reader checks each action; a dynamic one is checked with a sample of
    // the event's value standing in for its argument, which is then cleared.
    nlohmann::json plain = nlohmann::json::array();
    std::vector<bool> dynamic;
    for (size_t i = 0; i < j.size(); ++i) {
        nlohmann::json a = j[i];
        bool isDynamic = false;
        if (a.is_object() && a.contains("dynamic")) {
            const std::string where = "action " + std::to_string(i) + ": ";
            if (!a["dynamic"].is_boolean()) return e = where + "\"dynamic\" must be true or false", false;
            isDynamic = a["dynamic"].get<bool>();
            a.erase("dynamic");
            if (isDynamic && a.contains("argument"))
                return e = where + "a dynamic action passes the event's value and takes no \"argument\"",
                       false;
            // For a bool event, a dynamic SetMute action is read as if it had been written with
            // "argument": false, so the codec checks it against a value of the right kind.
            if (isDynamic) a["argument"] = sample;
        }
        plain.push_back(std::move(a));
        dynamic.push_back(isDynamic);
    }
    SceneEvent read;
    if (!FieldCodec<SceneEvent>::Read(plain, read, ctx, e)) return false;
    // Flags and calls are paired by position: each action read above added one entry to both
    // lists.
    for (size_t i = 0; i < read.calls.size() && i < dynamic.size(); ++i)
        if (dynamic[i]) read.calls[i].argument = Value{};
    // The caller's list is replaced only here, after every check has passed, so a failed read
    // leaves it as it was.
    calls = std::move(read.calls);
    return true;
}

nlohmann::json WriteValueEventCalls(const std::vector<PersistentCall>& calls) {
    SceneEvent tmp;
    tmp.calls = calls;
    nlohmann::json out = FieldCodec<SceneEvent>::Write(tmp);
    for (size_t i = 0; i < calls.size() && i < out.size(); ++i)
        if (!HasValue(calls[i].argument)) {
            // No argument on an operation that takes one: the action is dynamic.
            Object* target = calls[i].target.Get();
            // When the target resolves to nothing, this stays false and the action is written
            // without the flag.
            bool takesOne = dynamic_cast<GameObject*>(target) != nullptr;
            if (auto* c = dynamic_cast<Component*>(target))
                if (const TypeInfo* t = c->Type())
                    if (const OperationInfo* op = t->FindOperation(calls[i].operation))
                        takesOne = op->argCount == 1;
            if (takesOne) out[i]["dynamic"] = true;
        }
    return out;
}

}  // namespace trayek::detail
