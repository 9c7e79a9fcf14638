#pragma once
// The one argument an operation called by name may take: nothing, a bool, a whole number, a
// real number, a text or an object. Scene events and messages carry it.
#include "platform/engine/Object.h"

#include <string>
#include <variant>

namespace trayek {

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

inline bool HasValue(const Value& v) { return !std::holds_alternative<std::monostate>(v); }
std::string DescribeValue(const Value& v);

}  // namespace trayek
