#include "platform/engine/StaticState.h"

#include <algorithm>
#include <vector>

namespace trayek {
namespace {

// One entry per registered static, in registration order: an object or a reset function.
struct Entry {
    StaticState* state = nullptr;
    void (*reset)() = nullptr;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void ResetStatics() {
    // A reset may construct a function-local Static (registering it): walk by index.
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        if (e.state)
            e.state->RestoreStatic();
        else if (e.reset)
            e.reset();
    }
}

void AddStaticReset(void (*reset)()) { Entries().push_back({nullptr, reset}); }

StaticState::StaticState() { Entries().push_back({this, nullptr}); }

StaticState::~StaticState() {
    auto& entries = Entries();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.state == this; }),
        entries.end());
}

}  // namespace trayek
