#pragma once
// Lists of named entries (animator parameters and states, audio items and categories) are looked
// up by name in one way: the first entry of that name.
#include <string_view>
#include <vector>

namespace trayek {

// The index of the first entry whose `name` is `name`, or -1.
template <typename T>
int IndexOfName(const std::vector<T>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

}  // namespace trayek
