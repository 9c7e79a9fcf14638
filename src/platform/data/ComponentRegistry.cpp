/*
 * Holds the registered types in one process-wide table and answers lookups by name or C++ type.
 * NewType fills the table; Base links a type to its base's entry, and the lookups on TypeInfo walk
 * that chain from the type upwards. Call uses such a walk to run an operation by name on a
 * component.
 */
#include "platform/data/ComponentRegistry.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <map>
#include <unordered_map>

namespace trayek {
namespace {
struct Registry {
    // Owns the entries; both maps hold plain pointers to them. Each entry is on the heap, so
    // growing the vector does not move it.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& R() {
    // Made on first use, because registrations run from static initialisers in other files, whose
    // order is not fixed.
    static Registry r;
    return r;
}
}  // namespace

TypeInfo& ComponentRegistry::NewType(const char* name, std::type_index type, std::type_index base) {
    Registry& r = R();
    auto t = std::make_unique<TypeInfo>();
    t->name = name;
    t->type = type;
    t->baseType = base;
    TypeInfo& ref = *t;
    r.types.push_back(std::move(t));
    // A name registered twice finds the later entry, while All still lists both.
    r.byName[name] = &ref;
    r.byType[type] = &ref;
    return ref;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto& m = R().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto& m = R().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> ComponentRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(t.get());
    return out;
}

bool ComponentRegistry::Call(Component& c, std::string_view operation, const Value& argument) {
    const TypeInfo* t = c.Type();
    if (!t) return false;
    const OperationInfo* op = t->FindOperation(operation);
    if (!op) return false;
    if (op->argCount == 0) return op->call(c, argument);
    if (!op->call(c, argument)) {
        Log::Error("Operation \"{}\" of {} cannot take {}", operation, t->name, DescribeValue(argument));
        return true;  // the name matched; the error is logged
    }
    return true;
}

const TypeInfo* TypeInfo::Base() const {
    if (!baseLooked_) {
        // Looked up on first need, since a base may be registered after its derived type. The
        // result is kept even when null, so registration has to be over by then. A type registered
        // as its own base ends the chain; otherwise the walks would not stop.
        base_ = baseType == type ? nullptr : ComponentRegistry::Find(baseType);
        baseLooked_ = true;
    }
    return base_;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
    // The nearest type wins, so a derived operation hides a base one of the same name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& o : t->operations)
            if (o.name == op) return &o;
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& o : t->routines)
            if (o.name == op) return &o;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& f : t->fields)
            if (f->name == field) return f.get();
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->Base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain runs from the derived type to its root, so walking it backwards puts the root's
    // fields first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(f.get());
    return out;
}

}  // namespace trayek
