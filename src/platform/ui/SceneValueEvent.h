#pragma once
// A scene-configured event that carries a value (a toggle's new state, a slider's value, an input
// field's text). Scene actions run first, then the listeners added in code, which receive the
// value. A dynamic action passes the event's value on: a toggle bound to SetMute(bool) mutes when
// turned on; a scene object's SetActive follows the toggle. An action with an argument always
// passes its own argument. A copy carries the scene actions, not the listeners.
//
// In a scene file a dynamic action is written {"target": ..., "operation": ..., "dynamic": true};
// in code it is an action with no argument whose operation takes one.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneEvent.h"
#include "platform/engine/Value.h"

#include <string>
#include <type_traits>
#include <vector>

namespace trayek {

namespace detail {
void InvokeSceneCalls(const std::vector<PersistentCall>& calls, const Value& value);
inline Value ToValue(bool v) { return Value(v); }
inline Value ToValue(int v) { return Value(v); }
inline Value ToValue(float v) { return Value(v); }
inline Value ToValue(const std::string& v) { return Value(v); }
}  // namespace detail

template <typename Arg>
class SceneValueEvent {
public:
    std::vector<PersistentCall> calls;

    SceneValueEvent() = default;
    SceneValueEvent(const SceneValueEvent& o) : calls(o.calls) {}
    SceneValueEvent& operator=(const SceneValueEvent& o) {
        calls = o.calls;
        return *this;
    }

    void Invoke(Arg value) const {
        if (!calls.empty()) detail::InvokeSceneCalls(calls, detail::ToValue(value));
        listeners_.Raise(value);
    }

    void AddListener(const Delegate<Arg>& d) { listeners_.Add(d); }
    template <typename T, typename M>
    void AddListener(T* target, void (M::*method)(Arg)) {
        listeners_.Add(Delegate<Arg>(target, method));
    }
    void RemoveListener(const Delegate<Arg>& d) { listeners_.Remove(d); }
    template <typename T, typename M>
    void RemoveListener(T* target, void (M::*method)(Arg)) {
        listeners_.Remove(Delegate<Arg>(target, method));
    }
    // Removes the listeners added in code; the scene actions stay.
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }
    int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }

private:
    Event<Arg> listeners_;
};

namespace detail {
// Reads value-event actions; `sample` is a value of the event's kind, which dynamic actions are
// checked against as if it were their argument.
bool ReadValueEventCalls(const nlohmann::json& j, const nlohmann::json& sample,
                         std::vector<PersistentCall>& calls, LoadContext& ctx, std::string& e);
nlohmann::json WriteValueEventCalls(const std::vector<PersistentCall>& calls);
template <typename Arg>
nlohmann::json SampleOf() {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, bool>)
        return false;
    else if constexpr (std::is_same_v<A, std::string>)
        return "";
    else if constexpr (std::is_same_v<A, int>)
        return 0;
    else
        return 0.5;
}
}  // namespace detail

template <typename Arg>
struct FieldCodec<SceneValueEvent<Arg>, void> {
    static std::string Name() { return FieldCodec<SceneEvent>::Name(); }
    static bool Read(const nlohmann::json& j, SceneValueEvent<Arg>& v, LoadContext& ctx, std::string& e) {
        return detail::ReadValueEventCalls(j, detail::SampleOf<Arg>(), v.calls, ctx, e);
    }
    static nlohmann::json Write(const SceneValueEvent<Arg>& v) {
        return detail::WriteValueEventCalls(v.calls);
    }
    static void Remap(SceneValueEvent<Arg>& v, const RefRemap& map) {
        for (auto& c : v.calls) {
            RemapRef(c.target, map);
            if (auto* r = std::get_if<Ref<Object>>(&c.argument)) RemapRef(*r, map);
        }
    }
};

}  // namespace trayek
