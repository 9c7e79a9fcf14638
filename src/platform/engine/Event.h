#pragma once
// The multicast event: listeners run in subscription order, a listener added twice runs twice,
// removing takes out the most recent subscription of that (object, operation), and a raise works
// on the list as it stood when it began (listeners added or removed meanwhile count from the
// next raise). A raise with no listeners does nothing.
#include "platform/engine/Delegate.h"

#include <memory>
#include <vector>

namespace trayek {

template <typename... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    // Copies start with no listeners: listeners belong to the object that subscribed them.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    void Add(const Handler& h) {
        if (!h) return;
        Mutable().push_back(h);
    }
    template <typename T, typename M>
    void Add(T* target, void (M::*method)(Args...)) {
        Add(Handler(target, method));
    }
    void Remove(const Handler& h) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == h) {
                auto& l = Mutable();
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    template <typename T, typename M>
    void Remove(T* target, void (M::*method)(Args...)) {
        Remove(Handler(target, method));
    }
    Event& operator+=(const Handler& h) {
        Add(h);
        return *this;
    }
    Event& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

    void Raise(Args... args) const {
        if (!list_ || list_->empty()) return;
        // Holding the list keeps this raise's snapshot alive; changes during the raise copy it.
        std::shared_ptr<const std::vector<Handler>> snapshot = list_;
        for (const Handler& h : *snapshot) h(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { list_.reset(); }

private:
    std::vector<Handler>& Mutable() {
        if (!list_)
            list_ = std::make_shared<std::vector<Handler>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<Handler>>(*list_);
        return *list_;
    }
    std::shared_ptr<std::vector<Handler>> list_;
};

}  // namespace trayek
