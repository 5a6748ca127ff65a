#pragma once
// What a cut request on a scene object came to.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

enum class ObjectSliceStatus {
    Cut,      // the object was cut: `negative` and `positive` are its halves
    Missed,   // the plane misses or only touches the drawn mesh: the object is left as it is
    Refused,  // nothing to cut (no mesh renderer or mesh, a bad plane or mesh): see `error`
    Ignored,  // an asynchronous request for an object already being cut, or being destroyed
    Dropped,  // an asynchronous cut whose object was destroyed before the cut was done
};

struct ObjectSliceResult {
    ObjectSliceStatus status = ObjectSliceStatus::Refused;
    int sliceId = 0;  // the id given with an asynchronous request; 0 for a synchronous cut
    Ref<SceneObject> negative;
    Ref<SceneObject> positive;
    std::string error;  // for Refused: what was wrong

    bool WasCut() const { return status == ObjectSliceStatus::Cut; }
};

}  // namespace engine
