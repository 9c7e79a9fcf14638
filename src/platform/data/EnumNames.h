#pragma once
// The names of an enumeration's values, so scene files can write "Money" rather than 0. A table
// is registered once, in a .cpp next to the enum:
//
//   REGISTER_ENUM(Vant_eBuyType, {{"Money", Vant_eBuyType::Money}, {"Ads", Vant_eBuyType::Ads}});
#include "platform/engine/Macros.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace trayek {

template <typename E>
class EnumNames {
    static_assert(std::is_enum_v<E>);

public:
    using Entry = std::pair<std::string, E>;

    static bool Register(std::string typeName, std::vector<Entry> entries) {
        Table& t = Get();
        t.typeName = std::move(typeName);
        t.entries = std::move(entries);
        return true;
    }
    static bool Registered() { return !Get().entries.empty(); }
    // The enum's own name ("Vant_eBuyType"), empty when no table is registered.
    static const std::string& TypeName() { return Get().typeName; }
    static const std::vector<Entry>& Entries() { return Get().entries; }

    static const std::string* Name(E value) {
        for (const Entry& e : Get().entries)
            if (e.second == value) return &e.first;
        return nullptr;
    }
    static bool Parse(std::string_view name, E& out) {
        for (const Entry& e : Get().entries)
            if (e.first == name) return out = e.second, true;
        return false;
    }
    static bool IsValue(E value) { return Name(value) != nullptr; }

private:
    struct Table {
        std::string typeName;
        std::vector<Entry> entries;
    };
    static Table& Get() {
        static Table t;
        return t;
    }
};

}  // namespace trayek

#define REGISTER_ENUM(Type, ...)                                                \
    [[maybe_unused]] static const bool TRAYEK_UNIQUE(trayekEnumRegistration_) = \
        ::trayek::EnumNames<Type>::Register(#Type, __VA_ARGS__)
