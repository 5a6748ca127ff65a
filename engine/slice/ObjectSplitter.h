#pragma once
// ObjectSplitter: the steps that turn a cut of a scene object's mesh into two scene objects that
// replace it. The sliceable components and the SliceSystem use it; game code uses those.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/slice/ObjectSliceResult.h"
#include "engine/slice/Plane.h"
#include "engine/slice/SliceWorker.h"

namespace engine {

class SliceableBase;

// A cut of one object: what was copied from the scene when it was asked for (the task reads only
// that, so it can run on another thread) and what the halves need afterwards.
struct ObjectCutJob {
    Ref<SceneObject> target;
    std::string targetName;  // for messages once the object may be gone
    int sliceId = 0;
    Material cutMaterial;
    uint32_t capMaterialSlot = 0;
    SliceTask task;  // the drawn mesh (shared, object space) and the plane in object space
};

class ObjectSplitter {
public:
    // Main thread: fills `job` for a cut of `sliceable`'s object along `worldPlane` (world space).
    // Returns "" or why the object cannot be cut: no MeshRenderer or no mesh on it, an invalid
    // plane, or a transform that flattens the object.
    static std::string Prepare(const SliceableBase& sliceable, const Plane& worldPlane, int sliceId,
                               ObjectCutJob& job);

    // Main thread: carries out a finished cut (the task cuts the mesh with nearly coincident
    // positions snapped together, PositionSnapping.h). When both halves have triangles:
    //  1. each half becomes a copy of the object (engine::Instantiate: its components, fields and
    //     children; children go whole with each half, uncut), with the same parent, scene, name
    //     and pose, woken at once;
    //  2. its MeshRenderer draws the half's mesh, the cut faces in their own material slot with
    //     the cut-face material; its solid colliders are replaced by one ConvexCollider of the
    //     half's vertices (at most kHullPointLimit of them, HullPoints.h; a SliceableCollider is
    //     refitted instead; triggers and colliders of children stay as copied); it has a RigidBody
    //     (added when the original had none) that moves with the original's linear and angular
    //     velocity unless it is kinematic;
    //  3. a `slice` trace event {object, id, negative, positive (triangle counts)} is written;
    //  4. every IObjectSliced component of the original is called (IObjectSliced.h);
    //  5. the original is deactivated at once and destroyed at the end of the frame.
    // A plane that misses the mesh leaves the object alone (`slice_missed` {object, id}); a bad
    // mesh is refused with a logged error. An object destroyed in the meantime is dropped
    // (`slice_dropped` {object, id}).
    static ObjectSliceResult Finish(const ObjectCutJob& job, SliceTaskOutput& output);

    // The result for a request that cannot be carried out (the error is logged).
    static ObjectSliceResult Refuse(const ObjectCutJob& job, const std::string& error);

    // The slicer synchronous cuts use (main thread only; its buffers are kept between cuts).
    static MeshSlicer& MainThreadSlicer();
};

}  // namespace engine
