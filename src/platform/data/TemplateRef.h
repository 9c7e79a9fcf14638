#pragma once
// Which template a component spawns (a pool's cars, a stop's passengers), by template name. The
// prototype is loaded on first use and shared; copy it with Instantiate.
#include "platform/engine/Object.h"

#include <string>

namespace trayek {

class GameObject;

struct TemplateRef {
    std::string name;  // content/templates/<name>.json; empty for none

    TemplateRef() = default;
    explicit TemplateRef(std::string n) : name(std::move(n)) {}
    bool IsSet() const { return !name.empty(); }
    // The loaded prototype, or none when unset or the template cannot be loaded (error logged).
    GameObject* Get() const;
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.name == b.name; }

private:
    mutable Ref<Object> prototype_;
};

}  // namespace trayek
