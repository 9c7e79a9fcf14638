#pragma once
// A hook for notable game happenings (session events, money changes, scene loads): game code
// reports them here; the app's trace writer, when one is set, records them with the game time.
// With no sink set a report costs one branch.
#include <nlohmann/json.hpp>

#include <string_view>

namespace trayek {

class GameTrace {
public:
    using Sink = void (*)(std::string_view kind, const nlohmann::json& data, void* user);
    static void SetSink(Sink sink, void* user) {
        sink_ = sink;
        user_ = user;
    }
    static bool Enabled() { return sink_ != nullptr; }
    static void Write(std::string_view kind, const nlohmann::json& data = nlohmann::json::object()) {
        if (sink_) sink_(kind, data, user_);
    }

private:
    static inline Sink sink_ = nullptr;
    static inline void* user_ = nullptr;
};

}  // namespace trayek
