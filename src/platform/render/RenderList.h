#pragma once
// The render world's lists of live components: add and remove in constant time, no allocation
// once grown. Each listed component keeps its slot (its index in the list); a copy of a component
// starts unlisted.
#include <vector>

namespace trayek {

struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

template <typename T>
class RenderList {
public:
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }

    void Add(T* item, RenderSlot& slot) {
        if (slot.index >= 0) return;
        slot.index = int(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(RenderSlot& slot) {
        if (slot.index < 0) return;
        size_t i = size_t(slot.index), last = items_.size() - 1;
        items_[i] = items_[last];
        slots_[i] = slots_[last];
        slots_[i]->index = int(i);
        items_.pop_back();
        slots_.pop_back();
        slot.index = -1;
    }
    // Reorders the list (draw order) and keeps the slots right.
    template <typename Less>
    void Sort(Less less) {
        for (size_t i = 1; i < items_.size();
             ++i)  // insertion sort: the list is nearly always sorted already
            for (size_t j = i; j > 0 && less(items_[j], items_[j - 1]); --j) {
                std::swap(items_[j], items_[j - 1]);
                std::swap(slots_[j], slots_[j - 1]);
            }
        for (size_t i = 0; i < items_.size(); ++i) slots_[i]->index = int(i);
    }

private:
    std::vector<T*> items_;
    std::vector<RenderSlot*> slots_;
};

}  // namespace trayek
