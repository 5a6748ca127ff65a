/*
 * Carries wired listeners between scene-file values and PersistentCall records, and fires those
 * records by component type and operation name. A file value must pass CheckPersistentCalls first:
 * the other checks and ReadPersistentCalls dereference the required keys without testing for them.
 * CheckPersistentCallRefs then looks up ids, nodes, types and operations, and
 * CheckPersistentCallTargets looks for the component on the resolved object. Each check returns an
 * empty string on success and otherwise a text saying what was expected.
 */
#include "engine/content/PersistentEvent.h"

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Invoke.h"
#include "engine/core/Log.h"

namespace engine {

void InvokePersistentCall(const PersistentCall& call, const std::vector<Value>& raised) {
    SceneObject* target = call.target.Get();
    if (!target) {
        Log::Warning(fmt::format("event listener {}.{} skipped: its object is gone", call.component,
                                 call.operation));
        return;
    }
    const TypeInfo* type = ComponentRegistry::Instance().Find(call.component);
    Component* component = nullptr;
    // An unregistered type name leaves component null and ends in the same warning as a missing
    // component. The first match in the object's component order wins, so a second matching
    // component is not called.
    if (type)
        for (const auto& c : target->Components())
            if (type->isInstance(*c)) {
                component = c.get();
                break;
            }
    if (!component) {
        Log::Warning(fmt::format("event listener {}.{} skipped: '{}' has no such component",
                                 call.component, call.operation, target->Name()));
        return;
    }
    // Fixed arguments win outright: a call holding [5] passes 5 even when the event raised 0.3. An
    // empty list stands for "pass the raised values".
    const std::vector<Value>& args = call.args.empty() ? raised : call.args;
    std::string error = InvokeOperation(*component, call.operation, args);
    // Tried again only when raised values were passed and refused; a call with fixed arguments
    // gets one attempt. The second result replaces the first, so if both attempts fail the log
    // shows the error of the call without arguments.
    if (!error.empty() && call.args.empty() && !raised.empty()) {
        // An operation without parameters wired to an event with arguments.
        error = InvokeOperation(*component, call.operation, {});
    }
    if (!error.empty())
        Log::Warning(fmt::format("event listener {}.{} on '{}': {}", call.component, call.operation,
                                 target->Name(), error));
}

namespace detail {

std::string CheckPersistentCalls(const Value& v) {
    const char* expected =
        "a list of listeners {\"object\": id, \"component\": \"Type\", \"operation\": \"Name\", "
        "\"args\": [...]}";
    if (!v.IsArray()) return expected;
    for (const auto& item : v.AsArray()) {
        if (!item.IsObject()) return expected;
        const Value* obj = item.Find("object");
        const Value* comp = item.Find("component");
        const Value* op = item.Find("operation");
        const Value* args = item.Find("args");
        const Value* node = item.Find("node");
        // The id may be an integer or a string, and "args" and "node" may be absent. An empty
        // "node" is refused here because CheckPersistentCallRefs takes an empty path to mean that
        // no node was given.
        if (!obj || !(obj->IsInt() || obj->IsString()) || !comp || !comp->IsString() || !op ||
            !op->IsString() || (args && !args->IsArray()) ||
            (node && (!node->IsString() || node->AsString().empty())))
            return expected;
    }
    return "";
}

std::string CheckPersistentCallRefs(const Value& v, const RefResolver& r) {
    // Stops at the first listener that fails. Errors count from zero, so the second entry of the
    // list is reported as "listener 1".
    for (size_t i = 0; i < v.AsArray().size(); ++i) {
        const Value& item = v.AsArray()[i];
        if (!r.Knows(*item.Find("object")))
            return fmt::format(
                "listener {}: a reference to an object of this file (no object has id {})", i,
                item.Find("object")->ToJson());
        if (const std::string node = RefNodePath(item);
            !node.empty() && !r.KnowsNode(*item.Find("object"), node))
            return fmt::format("listener {}: a node below object {} (it has no node \"{}\")", i,
                               item.Find("object")->ToJson(), node);
        const std::string& typeName = item.Find("component")->AsString();
        const TypeInfo* type = ComponentRegistry::Instance().Find(typeName);
        if (!type)
            return fmt::format("listener {}: a registered component type, not \"{}\"", i, typeName);
        const std::string& opName = item.Find("operation")->AsString();
        const OperationInfo* op = ComponentRegistry::Instance().FindOperation(*type, opName);
        if (!op)
            return fmt::format("listener {}: an operation of {}, not \"{}\"", i, typeName, opName);
        const Value* args = item.Find("args");
        // Missing or empty arguments are not checked against the operation, since such a call
        // takes whatever the event raises, and those values exist only at run time.
        if (args && !args->AsArray().empty()) {
            std::string e = op->check(args->AsArray());
            if (!e.empty())
                return fmt::format("listener {}: {}.{} takes {}", i, typeName, opName, e);
        }
    }
    return "";
}

// Needs the objects to be created already, since it looks for the component on the resolved target
// itself; whether the type name is registered was settled by CheckPersistentCallRefs.
std::string CheckPersistentCallTargets(const Value& v, const RefResolver& r) {
    for (size_t i = 0; i < v.AsArray().size(); ++i) {
        const Value& item = v.AsArray()[i];
        const std::string& typeName = item.Find("component")->AsString();
        const SceneObject* target = RefObject(item, r);
        if (!target || !ComponentNamed(*target, typeName))
            return fmt::format("listener {}: object {} to have a {} component", i,
                               item.Find("object")->ToJson(), typeName);
    }
    return "";
}

std::vector<PersistentCall> ReadPersistentCalls(const Value& v, const RefResolver& r) {
    std::vector<PersistentCall> calls;
    for (const auto& item : v.AsArray()) {
        PersistentCall call;
        call.target = Ref<SceneObject>(RefObject(item, r));
        call.component = item.Find("component")->AsString();
        call.operation = item.Find("operation")->AsString();
        // Without "args" the list stays empty, which InvokePersistentCall treats the same as a
        // written [].
        if (const Value* args = item.Find("args")) call.args = args->AsArray();
        calls.push_back(std::move(call));
    }
    return calls;
}

Value WritePersistentCalls(const std::vector<PersistentCall>& calls, const RefWriter& w) {
    Value::Array out;
    for (const auto& call : calls) {
        SceneObject* target = call.target.Get();
        // Listeners whose target is gone, or for which the writer has no id, are dropped and later
        // ones move up: of three calls with the middle target gone, two are written.
        if (!target) continue;
        Value id = w.IdFor(*target);
        if (id.IsNull()) continue;
        // The target is named by its own id, so a listener that was read through a "node" path is
        // written without one.
        out.push_back(Value::MakeObject({{"object", id},
                                         {"component", call.component},
                                         {"operation", call.operation},
                                         {"args", Value(Value::Array(call.args))}}));
    }
    return Value(std::move(out));
}

}  // namespace detail
}  // namespace engine
