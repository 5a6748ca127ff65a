/*
 * Keeps one process-wide lookup callback and forwards clip requests to it, failing with an error
 * text while none is set.
 */
#include "engine/anim/ClipSource.h"

namespace engine {
namespace {

// A function-local static is built on first use, so static initialisers elsewhere can set it in
// any order.
ClipSource::Lookup& CurrentLookup() {
    static ClipSource::Lookup lookup;
    return lookup;
}

}  // namespace

void ClipSource::SetLookup(Lookup lookup) {
    CurrentLookup() = std::move(lookup);
}

bool ClipSource::Find(const std::string& model, const std::string& animation, AnimationClip& out,
                      std::string& error) {
    if (!CurrentLookup()) {
        error = "a clip with curves (no module reads model files)";
        return false;
    }
    return CurrentLookup()(model, animation, out, error);
}

}  // namespace engine
