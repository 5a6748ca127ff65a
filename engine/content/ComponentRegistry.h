#pragma once
// The one registration table of component types that scene files, templates, buttons,
// trigger relays and replays can name.
//
// Register a type once, in its .cpp file:
//
//   BL_REGISTER_COMPONENT(LevelController, t) {
//       t.Base<engine::Behaviour>();
//       t.Field("enemyCount", &LevelController::enemyCount);
//       t.Field("pc", &LevelController::pc);             // Ref<PlayerController>
//       t.Operation("LevelEnd", &LevelController::LevelEnd);
//   }
//
// Field names are exactly the code's names. A type inherits the fields and operations of the
// registered bases it names with Base<B>(). Unknown types, unknown fields, values of the wrong
// kind and dangling references are content errors naming the file, the JSON path and what
// was expected. Types registered without a factory (abstract bases) cannot be created.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldCopy.h"
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace engine {

struct FieldInfo {
    std::string name;
    // "" when the value has the right shape, else what was expected.
    std::function<std::string(const Value&)> check;
    // References: "" when every id named is known to the resolver (before creation).
    std::function<std::string(const Value&, const RefResolver&)> checkRefs;
    // References: "" when the targets have what the field needs (after creation).
    std::function<std::string(const Value&, const RefResolver&)> checkTargets;
    std::function<void(Component&, const Value&, const RefResolver&)> read;
    std::function<Value(const Component&, const RefWriter&)> write;
    // From the original of a copy to the copy (FieldCopy.h).
    std::function<void(Component& to, const Component& from, const CopyMap&)> copy;
};

struct OperationInfo {
    std::string name;
    size_t arity = 0;
    // "" when the arguments fit, else what was expected.
    std::function<std::string(std::span<const Value>)> check;
    std::function<void(Component&, std::span<const Value>)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component&)> isInstance;
    std::vector<std::type_index> bases;  // registered bases, resolved when asked
    std::vector<FieldInfo> fields;       // own fields, in registration order
    std::vector<OperationInfo> operations;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    void Add(TypeInfo info);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The most derived registered type of a component.
    const TypeInfo* FindFor(const Component& component) const;

    // Fields and operations including those of the bases (bases first).
    std::vector<const FieldInfo*> AllFields(const TypeInfo& type) const;
    const FieldInfo* FindField(const TypeInfo& type, const std::string& name) const;
    const OperationInfo* FindOperation(const TypeInfo& type, const std::string& name) const;
    // Whether `type` is `ancestor` or derives from it through registered bases.
    bool IsA(const TypeInfo& type, const std::string& ancestor) const;

    std::vector<std::string> TypeNames() const;

private:
    std::map<std::string, TypeInfo> _types;
    std::map<std::type_index, std::string> _byType;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.bases.push_back(std::type_index(typeid(B)));
        return *this;
    }

    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        using Codec = FieldCodec<F>;
        FieldInfo f;
        f.name = name;
        f.check = [](const Value& v) { return Codec::Check(v); };
        f.checkRefs = [](const Value& v, const RefResolver& r) -> std::string {
            if constexpr (requires { Codec::CheckRefs(v, r); }) return Codec::CheckRefs(v, r);
            return "";
        };
        f.checkTargets = [](const Value& v, const RefResolver& r) -> std::string {
            if constexpr (requires { Codec::CheckTarget(v, r); }) return Codec::CheckTarget(v, r);
            if constexpr (requires { Codec::CheckTargets(v, r); }) return Codec::CheckTargets(v, r);
            return "";
        };
        f.read = [member](Component& c, const Value& v, const RefResolver& r) {
            Codec::Read(static_cast<T&>(c).*member, v, r);
        };
        f.write = [member](const Component& c, const RefWriter& w) {
            return Codec::Write(static_cast<const T&>(c).*member, w);
        };
        f.copy = [member](Component& to, const Component& from, const CopyMap& map) {
            CopyField(static_cast<T&>(to).*member, static_cast<const T&>(from).*member, map);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    // A bindable operation: a public method (of T or of a base of T) whose arguments scene
    // events, buttons and replays pass as values (bool, int, float, string, vectors, colours,
    // enums, and Ref<T>: the live target an event raised, given by its handle id). Return
    // values are ignored.
    template <class C, class R, class... A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        return AddOperation<A...>(
            name, [method](T& target, auto&&... args) { (target.*method)(args...); });
    }
    template <class C, class R, class... A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A...) const) {
        static_assert(std::is_base_of_v<C, T>);
        return AddOperation<A...>(
            name, [method](T& target, auto&&... args) { (target.*method)(args...); });
    }

private:
    template <size_t I, class... Rest>
    static std::string CheckArgs(std::span<const Value> args) {
        if constexpr (sizeof...(Rest) == 0) {
            return "";
        } else {
            return CheckArg<I, Rest...>(args);
        }
    }
    template <size_t I, class First, class... Rest>
    static std::string CheckArg(std::span<const Value> args) {
        std::string e = FieldCodec<First>::Check(args[I]);
        if (!e.empty()) return "argument " + std::to_string(I) + " to be " + e;
        return CheckArgs<I + 1, Rest...>(args);
    }
    template <class... A, class Call>
    TypeBuilder& AddOperation(const char* name, Call call) {
        OperationInfo op;
        op.name = name;
        op.arity = sizeof...(A);
        op.check = [](std::span<const Value> args) -> std::string {
            if (args.size() != sizeof...(A))
                return std::to_string(sizeof...(A)) + " argument" + (sizeof...(A) == 1 ? "" : "s");
            return CheckArgs<0, std::decay_t<A>...>(args);
        };
        op.invoke = [call](Component& c, std::span<const Value> args) {
            InvokeTyped<std::decay_t<A>...>(static_cast<T&>(c), call, args,
                                            std::index_sequence_for<A...>{});
        };
        _info.operations.push_back(std::move(op));
        return *this;
    }
    template <class... A, class Call, size_t... I>
    static void InvokeTyped(T& target, const Call& call,
                            [[maybe_unused]] std::span<const Value> args,
                            std::index_sequence<I...>) {
        [[maybe_unused]] const HandleRefResolver handles;
        std::tuple<A...> values;
        ((FieldCodec<A>::Read(std::get<I>(values), args[I], handles)), ...);
        call(target, std::get<I>(values)...);
    }

    TypeInfo& _info;
};

namespace detail {
template <class T>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> builder(info);
        describe(builder);
        ComponentRegistry::Instance().Add(std::move(info));
    }
};
}  // namespace detail

}  // namespace engine

// Registers `Type` under its own name; the block that follows describes it through `builder`.
#define BL_REGISTER_COMPONENT(Type, builder) BL_REGISTER_COMPONENT_AS(Type, #Type, builder)
// The describe function has the linkage of the namespace it is in (it overloads on the type),
// so a class may befriend it to register private fields (see PrivateFields.h).
#define BL_REGISTER_COMPONENT_AS(Type, Name, builder)                                       \
    void BlDescribe_##Type(::engine::TypeBuilder<Type>& builder);                           \
    [[maybe_unused]] static const ::engine::detail::TypeRegistrar<Type> blRegistrar_##Type{ \
        Name, &BlDescribe_##Type};                                                          \
    void BlDescribe_##Type(::engine::TypeBuilder<Type>& builder)
