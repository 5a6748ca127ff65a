#pragma once
// ClipSource: animation clips imported from a model file, named in a clip list as
//   {"model": "models/player.glb", "animation": "Run", "name": "Run", "loop": true}
// (see AnimationClip.h).
//
// The anim module reads no model files itself: the module that does sets the lookup once,
// from a static initialiser. Without a lookup every such clip is an error of the file.

#include <functional>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace engine {

class ClipSource {
public:
    // Fills `out` with the animation's curves; false (with what was expected in `error`) when
    // the model or the animation does not exist. Cheap once a file has been read.
    using Lookup = std::function<bool(const std::string& model, const std::string& animation,
                                      AnimationClip& out, std::string& error)>;

    static void SetLookup(Lookup lookup);
    static bool Find(const std::string& model, const std::string& animation, AnimationClip& out,
                     std::string& error);
};

}  // namespace engine
