#pragma once
// Keeps every live instance of a widget type in one list (created, copied or loaded, active or
// not), so the few places that must see them all (canvases to draw, toggles of one group) need
// no search over the scene.
#include <algorithm>
#include <vector>

namespace trayek {

template <typename T>
class InstanceList {
public:
    static size_t InstanceCount() { return Items().size(); }
    // Valid until the next instance is created or destroyed: callers that run scene actions while
    // walking copy what they need first.
    static T& Instance(size_t i) { return *static_cast<T*>(Items()[i]); }

protected:
    InstanceList() { Items().push_back(this); }
    InstanceList(const InstanceList&) : InstanceList() {}
    InstanceList& operator=(const InstanceList&) { return *this; }
    ~InstanceList() {
        auto& v = Items();
        auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) v.erase(it);
    }

private:
    static std::vector<InstanceList*>& Items() {
        static std::vector<InstanceList*> items;
        return items;
    }
};

}  // namespace trayek
