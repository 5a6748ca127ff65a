/*
 * Calls registered operations by name. InvokeFromValue validates a spec, looks up the component
 * type, picks a live target and passes it to InvokeOperation, which checks the arguments and makes
 * the call. InvokeOperation reports failure as text, and InvokeFromValue turns any such text into
 * a trace event and a false result.
 */
#include "engine/content/Invoke.h"

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

std::string InvokeOperation(Component& component, const std::string& operation,
                            std::span<const Value> args) {
    const TypeInfo* type = ComponentRegistry::Instance().FindFor(component);
    if (!type) return "the component's type is not registered";
    const OperationInfo* op = ComponentRegistry::Instance().FindOperation(*type, operation);
    if (!op) return fmt::format("{} has no operation \"{}\"", type->name, operation);
    // The check must come before invoke: a non-empty result says what the operation takes, and
    // returning here leaves the component untouched.
    std::string error = op->check(args);
    if (!error.empty()) return fmt::format("{}.{} takes {}", type->name, operation, error);
    op->invoke(component, args);
    return "";
}

namespace {

// Returns false in every case so callers can return its result directly. Only the keys present in
// the spec are copied into the event, so a malformed spec can still be reported.
bool Fail(const Value& spec, const std::string& reason) {
    Value fields = Value::MakeObject({{"reason", reason}});
    for (const char* key : {"component", "operation", "object"})
        if (const Value* v = spec.Find(key)) fields.Set(key, *v);
    Trace::Event("invoke_failed", fields);
    return false;
}

Component* FirstLive(World& world, const TypeInfo& type, SceneObject* within) {
    Component* found = nullptr;
    auto consider = [&](SceneObject& o) {
        // The walk over the world may go on after a match, so this keeps the first component found
        // from being replaced by a later one.
        if (found) return;
        for (const auto& c : o.Components())
            if (type.isInstance(*c) && c->IsActiveAndEnabled()) {
                found = c.get();
                return;
            }
    };
    // A named object is searched alone, without its children; null means the whole world.
    if (within) {
        consider(*within);
    } else {
        world.ForEachObject(consider, false);
    }
    return found;
}

}  // namespace

bool InvokeFromValue(World& world, const Value& spec) {
    const Value* component = spec.Find("component");
    const Value* operation = spec.Find("operation");
    const Value* args = spec.Find("args");
    const Value* object = spec.Find("object");
    // These shape checks come before the lookups because AsString and AsArray are used on the
    // values below.
    if (!component || !component->IsString() || !operation || !operation->IsString())
        return Fail(spec, "an invoke needs \"component\" and \"operation\" strings");
    if (args && !args->IsArray()) return Fail(spec, "\"args\" must be an array");
    const TypeInfo* type = ComponentRegistry::Instance().Find(component->AsString());
    if (!type) return Fail(spec, fmt::format("no component type \"{}\"", component->AsString()));
    SceneObject* within = nullptr;
    if (object) {
        if (!object->IsString()) return Fail(spec, "\"object\" must be a name or a path");
        within = world.FindObject(object->AsString());
        if (!within) return Fail(spec, fmt::format("no active object \"{}\"", object->AsString()));
    }
    Component* target = FirstLive(world, *type, within);
    if (!target) return Fail(spec, fmt::format("no live {} component", type->name));
    // Stands in for absent args, so the operation is checked against an empty list; being static,
    // it outlives the span made from it.
    static const Value::Array kNoArgs;
    std::string error =
        InvokeOperation(*target, operation->AsString(), args ? args->AsArray() : kNoArgs);
    if (!error.empty()) return Fail(spec, error);
    return true;
}

}  // namespace engine
