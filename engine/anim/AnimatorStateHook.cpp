/*
 * Keeps the table of state hook types that static registrars fill, and uses it to judge a hook as
 * written and to build a live hook from its description. Both paths share one lookup by name and
 * the same check function of each field, so a value is judged alike in either.
 */
#include "engine/anim/AnimatorStateHook.h"

#include "engine/core/Contract.h"

#include <cstdio>

#include "engine/anim/AnimatorController.h"

namespace engine {

AnimatorHookRegistry& AnimatorHookRegistry::Instance() {
    // Built on the first call, because registrars are static objects of other source files and may
    // run before this file's own statics.
    static AnimatorHookRegistry registry;
    return registry;
}

void AnimatorHookRegistry::Add(HookTypeInfo info) {
    if (_types.count(info.name)) {
        std::fprintf(stderr, "bladeline: state hook type '%s' registered twice\n",
                     info.name.c_str());
        BL_REQUIRE(false, "a state hook type registered twice");
        return;
    }
    // The key is copied out first: info is moved from in the call below, and the order of a call's
    // arguments is not fixed.
    std::string name = info.name;
    _types.emplace(std::move(name), std::move(info));
}

const HookTypeInfo* AnimatorHookRegistry::Find(const std::string& name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

std::string AnimatorHookRegistry::Check(const Value& hook) const {
    if (!hook.IsObject()) return "a state hook {\"type\": <hook type>, <field>: <value>, ...}";
    const Value* type = hook.Find("type");
    if (!type || !type->IsString()) return "a state hook with a \"type\"";
    const HookTypeInfo* info = Find(type->AsString());
    if (!info)
        return "a registered state hook type (there is no hook type \"" + type->AsString() + "\")";
    for (const auto& [key, value] : hook.AsObject()) {
        if (key == "type") continue;
        const HookFieldInfo* field = nullptr;
        for (const auto& f : info->fields)
            if (f.name == key) field = &f;
        if (!field)
            return "a field of " + info->name + " at /" + key + " (it has no field \"" + key +
                   "\")";
        if (std::string e = field->check(value); !e.empty()) return "at /" + key + ": " + e;
    }
    return "";
}

std::unique_ptr<AnimatorStateHook> AnimatorHookRegistry::Create(
    const AnimatorHookDesc& desc) const {
    const HookTypeInfo* info = Find(desc.type);
    if (!info) return nullptr;
    auto hook = info->create();
    if (desc.fields.IsObject()) {
        // A value that matches no field or fails its check is skipped, so the hook keeps the
        // default from its constructor.
        for (const auto& [key, value] : desc.fields.AsObject())
            for (const auto& f : info->fields)
                if (f.name == key && f.check(value).empty()) f.read(*hook, value);
    }
    return hook;
}

}  // namespace engine
