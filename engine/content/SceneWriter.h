#pragma once
// SceneWriter: writes live objects back in the scene-file format, so that reading the
// written file gives the same objects, components and field values again.
// Ids are given in depth-first order from 1. References to objects outside what is written
// are left out (null), unless `keepExternal` is set (copies made by Instantiate keep them).

#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Scene;
class SceneObject;

class SceneWriter {
public:
    static Value ToValue(const std::vector<SceneObject*>& roots, bool keepExternal = false);
    static std::string ToText(const std::vector<SceneObject*>& roots);
    // Writes every root of the scene; false (with `error`) when the file cannot be written.
    static bool WriteFile(const Scene& scene, const std::string& path, std::string& error);
};

}  // namespace engine
