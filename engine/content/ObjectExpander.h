#pragma once
// ObjectExpander: a component type that adds to its object's description while a scene or
// template file is read, before anything is created.
//
// A model component adds the model's nodes as children this way, so they exist before any
// reference is resolved and before anything wakes, are copied by Instantiate like any other
// children, and can be named from the same file. The reader calls the expander of each such
// component once, after the object's components are read and before its own "children" and
// "nodes" are. An expander may add children to the object and change the component's fields;
// it must not add components to the object itself. A copy of a live object is written with
// its children, so an expander marks the component (a field) to do nothing the next time.

#include <functional>
#include <optional>
#include <string>

#include "engine/content/SceneDesc.h"

namespace engine {

class ObjectExpander {
public:
    // Returns an error with the JSON path and what was expected; the reader names the file.
    using Expand =
        std::function<std::optional<ContentError>(ObjectDesc& object, ComponentDesc& component)>;

    static void Register(const std::string& typeName, Expand expand);
    // nullptr when the type has no expander.
    static const Expand* Find(const std::string& typeName);
};

}  // namespace engine
