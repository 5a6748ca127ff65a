#pragma once
// DebugLines: world-space lines drawn over the scene for one frame (physics shapes, paths,
// rays), depth-tested against it. Add them any time during a frame; the renderer draws and
// clears them in that frame's draw (the null backend just clears them).

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

class DebugLines {
public:
    static void Add(const glm::vec3& from, const glm::vec3& to,
                    const Color& color = Color(1, 1, 0, 1));
    static int Count();
    static void Clear();
};

}  // namespace engine
