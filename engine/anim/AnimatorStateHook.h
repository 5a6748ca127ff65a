#pragma once
// AnimatorStateHook: behaviour attached to one state of an animator's controller. The
// animator creates its hooks when it wakes (one set per animator) and calls them with itself
// when the state is entered, on every frame it plays, and when it is left.
//
// A hook type registers itself once, in its .cpp, with its fields (values only: numbers,
// strings, vectors, colours, enums and lists of them):
//
//   class BowBehavour : public engine::AnimatorStateHook {
//   public:
//       float projectileSpawnTime = 0;
//       void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state)
//       override;
//   };
//   BL_REGISTER_STATE_HOOK(BowBehavour, t) { t.Field("projectileSpawnTime",
//   &BowBehavour::projectileSpawnTime); }
//
// and a controller names it in a state: "hooks": [{"type": "BowBehavour", "projectileSpawnTime":
// 0.3}]. Hooks run inside the animation pass (after Update, before LateUpdate). They may set the
// animator's parameters, start routines, create and destroy objects; the animator itself
// stays alive until the end of the frame even when destroyed.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Value.h"

namespace engine {

class Animator;
struct AnimatorHookDesc;

struct AnimatorStateInfo {
    std::string_view name;
    float time = 0;            // seconds spent in the state
    float normalizedTime = 0;  // lengths of its clip played (seconds for an empty state)
    float length = 1;          // its clip's length in seconds (1 for an empty state)
};

class AnimatorStateHook {
public:
    virtual ~AnimatorStateHook() = default;
    // When a transition into the state begins (or the animator starts in it).
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
    // Each frame the state is the one playing.
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {}
    // When a transition out of the state has ended.
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

struct HookFieldInfo {
    std::string name;
    std::function<std::string(const Value&)> check;  // "" or what was expected
    std::function<void(AnimatorStateHook&, const Value&)> read;
};

struct HookTypeInfo {
    std::string name;
    std::function<std::unique_ptr<AnimatorStateHook>()> create;
    std::vector<HookFieldInfo> fields;
};

class AnimatorHookRegistry {
public:
    static AnimatorHookRegistry& Instance();

    void Add(HookTypeInfo info);
    const HookTypeInfo* Find(const std::string& name) const;
    // Checks a hook as written ({"type": ..., <field>: <value>, ...}): "" or what was expected.
    std::string Check(const Value& hook) const;
    // A new hook with its fields set; nullptr for an unknown type.
    std::unique_ptr<AnimatorStateHook> Create(const AnimatorHookDesc& desc) const;

private:
    std::map<std::string, HookTypeInfo> _types;
};

template <class T>
class HookTypeBuilder {
public:
    explicit HookTypeBuilder(HookTypeInfo& info) : _info(info) {}

    template <class F>
    HookTypeBuilder& Field(const char* name, F T::*member) {
        HookFieldInfo f;
        f.name = name;
        f.check = [](const Value& v) { return FieldCodec<F>::Check(v); };
        f.read = [member](AnimatorStateHook& hook, const Value& v) {
            const NoRefResolver noRefs;
            FieldCodec<F>::Read(static_cast<T&>(hook).*member, v, noRefs);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }

private:
    HookTypeInfo& _info;
};

namespace detail {
template <class T>
struct HookRegistrar {
    HookRegistrar(const char* name, void (*describe)(HookTypeBuilder<T>&)) {
        HookTypeInfo info;
        info.name = name;
        info.create = [] { return std::unique_ptr<AnimatorStateHook>(new T()); };
        HookTypeBuilder<T> builder(info);
        describe(builder);
        AnimatorHookRegistry::Instance().Add(std::move(info));
    }
};
}  // namespace detail

}  // namespace engine

#define BL_REGISTER_STATE_HOOK(Type, builder)                                                   \
    static void BlDescribeHook_##Type(::engine::HookTypeBuilder<Type>& builder);                \
    [[maybe_unused]] static const ::engine::detail::HookRegistrar<Type> blHookRegistrar_##Type{ \
        #Type, &BlDescribeHook_##Type};                                                         \
    static void BlDescribeHook_##Type(::engine::HookTypeBuilder<Type>& builder)
