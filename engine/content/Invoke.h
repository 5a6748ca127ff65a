#pragma once
// Calling bindable operations by name (scene events, buttons, replays).

#include <span>
#include <string>

#include "engine/core/Value.h"

namespace engine {

class Component;
class World;

// Calls `operation` of the component's registered type with `args`.
// Returns "" on success, else why nothing was called.
std::string InvokeOperation(Component& component, const std::string& operation,
                            std::span<const Value> args);

// A replay's invoke: {"component": "Type", "operation": "Name", "args": [...], "object": "A/B"?}.
// Calls the operation on the first live component of that type among active objects (or on
// the named object). When nothing can be called, writes `invoke_failed` {reason, ...} to the
// trace and returns false; the run goes on.
bool InvokeFromValue(World& world, const Value& spec);

}  // namespace engine
