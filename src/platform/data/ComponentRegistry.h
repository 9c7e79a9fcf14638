#pragma once
// The component registry: for each registered component type its name, base, factory, the
// fields a scene file may set (in declaration order) and the operations that can be called by
// name (delayed calls, messages, scene events). A registration is a few lines next to the class:
//
//   REGISTER_COMPONENT(Vant_TriggerCheckSpeed, Vant_PlayerDetector)
//       .Field("speedThreshold", &Vant_TriggerCheckSpeed::speedThreshold)
//       .Operation("CheckBusSpeed", &Vant_TriggerCheckSpeed::CheckBusSpeed);
//
// Operations are called through the member pointer, so a virtual override is what runs.
#include "platform/data/FieldCodec.h"
#include "platform/engine/Component.h"
#include "platform/engine/Macros.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace trayek {

class FieldInfo {
public:
    explicit FieldInfo(std::string n) : name(std::move(n)) {}
    virtual ~FieldInfo() = default;
    std::string name;
    // Sets the field from its file form; on failure returns false with `error` saying why.
    virtual bool Read(Component& c, const nlohmann::json& value, LoadContext& ctx,
                      std::string& error) const = 0;
    virtual nlohmann::json Write(const Component& c) const = 0;
    // Points references into a copied object tree at the copies.
    virtual void Remap(Component& c, const RefRemap& map) const = 0;
    virtual std::string TypeName() const = 0;
};

struct OperationInfo {
    std::string name;
    int argCount = 0;
    std::function<bool(Component&, const Value&)> call;  // false: the argument did not fit
    // The argument's kind for files and messages: "bool", "int", "float", "string" or "object"
    // ("" when it takes none), and whether a given value fits it.
    std::string argType;
    std::function<bool(const Value&)> accepts;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> start;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // none when not copyable
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;

    const TypeInfo* Base() const;
    bool IsA(const TypeInfo& other) const;
    const OperationInfo* FindOperation(std::string_view op) const;  // own first, then bases
    const RoutineInfo* FindRoutine(std::string_view op) const;
    const FieldInfo* FindField(std::string_view field) const;
    std::vector<const FieldInfo*> AllFields() const;  // base fields first, declaration order

private:
    mutable const TypeInfo* base_ = nullptr;
    mutable bool baseLooked_ = false;
};

namespace detail {
template <typename A>
bool ValueTo(const Value& v, A& out);
template <typename A>
const char* ArgTypeName() {
    if constexpr (std::is_same_v<A, bool>)
        return "bool";
    else if constexpr (std::is_same_v<A, int>)
        return "int";
    else if constexpr (std::is_same_v<A, float>)
        return "float";
    else if constexpr (std::is_same_v<A, std::string>)
        return "string";
    else
        return "object";
}

template <typename C, typename M, typename T>
class TypedField final : public FieldInfo {
public:
    TypedField(std::string n, T M::*m) : FieldInfo(std::move(n)), member_(m) {}
    bool Read(Component& c, const nlohmann::json& value, LoadContext& ctx,
              std::string& error) const override {
        return FieldCodec<T>::Read(value, static_cast<C&>(c).*member_, ctx, error);
    }
    nlohmann::json Write(const Component& c) const override {
        return FieldCodec<T>::Write(static_cast<const C&>(c).*member_);
    }
    void Remap(Component& c, const RefRemap& map) const override {
        FieldCodec<T>::Remap(static_cast<C&>(c).*member_, map);
    }
    std::string TypeName() const override { return FieldCodec<T>::Name(); }

private:
    T M::*member_;
};
}  // namespace detail

template <typename C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename M, typename T>
    TypeBuilder& Field(const char* name, T M::*member) {
        static_assert(std::is_base_of_v<M, C>);
        info_.fields.push_back(std::make_unique<detail::TypedField<C, M, T>>(name, member));
        return *this;
    }

    template <typename M, typename R>
    TypeBuilder& Operation(const char* name, R (M::*fn)()) {
        static_assert(std::is_base_of_v<M, C>);
        info_.operations.push_back({name, 0,
                                    [fn](Component& c, const Value&) {
                                        (static_cast<C&>(c).*fn)();
                                        return true;
                                    },
                                    "", [](const Value& v) { return !HasValue(v); }});
        return *this;
    }
    template <typename M, typename R, typename A>
    TypeBuilder& Operation(const char* name, R (M::*fn)(A)) {
        static_assert(std::is_base_of_v<M, C>);
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back({name, 1,
                                    [fn](Component& c, const Value& v) {
                                        Arg a{};
                                        if (!detail::ValueTo<Arg>(v, a)) return false;
                                        (static_cast<C&>(c).*fn)(a);
                                        return true;
                                    },
                                    detail::ArgTypeName<Arg>(),
                                    [](const Value& v) {
                                        Arg a{};
                                        return detail::ValueTo<Arg>(v, a);
                                    }});
        return *this;
    }
    // A timed sequence that can be started by name.
    template <typename M>
    TypeBuilder& Sequence(const char* name, Routine (M::*fn)()) {
        static_assert(std::is_base_of_v<M, C>);
        info_.routines.push_back({name, [fn](Component& c) { return (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

class ComponentRegistry {
public:
    template <typename C, typename B>
    static TypeBuilder<C>& Register(const char* name) {
        static_assert(std::is_base_of_v<Component, C>);
        static_assert(std::is_base_of_v<B, C>);
        TypeInfo& info = NewType(name, typeid(C), typeid(B));
        if constexpr (std::is_default_constructible_v<C>) info.create = [] { return std::make_unique<C>(); };
        if constexpr (std::is_copy_constructible_v<C>)
            info.clone = [](const Component& c) { return std::make_unique<C>(static_cast<const C&>(c)); };
        static TypeBuilder<C> builder(info);
        return builder;
    }
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();

    // Calls the named operation on `c`; false when it has none or the argument does not fit.
    static bool Call(Component& c, std::string_view operation, const Value& argument = {});

private:
    static TypeInfo& NewType(const char* name, std::type_index type, std::type_index base);
};

namespace detail {
template <typename A>
bool ValueTo(const Value& v, A& out) {
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
        if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
        return false;
    } else if constexpr (std::is_same_v<A, int>) {
        if (auto* i = std::get_if<int>(&v)) return out = *i, true;
        if (auto* b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
        return false;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        if (auto* i = std::get_if<int>(&v)) return out = float(*i), true;
        return false;
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    } else if constexpr (std::is_pointer_v<A>) {
        auto* r = std::get_if<Ref<Object>>(&v);
        if (!r) return std::holds_alternative<std::monostate>(v) ? (out = nullptr, true) : false;
        out = dynamic_cast<A>(r->Get());
        return out != nullptr || r->IsNone();
    } else {
        static_assert(sizeof(A) == 0,
                      "operation argument must be bool, int, float, string or an object pointer");
        return false;
    }
}
}  // namespace detail

}  // namespace trayek

#define REGISTER_COMPONENT(Type, Base)                                 \
    [[maybe_unused]] static auto& TRAYEK_UNIQUE(trayekRegistration_) = \
        ::trayek::ComponentRegistry::Register<Type, Base>(#Type)
