/*
 * Turns the sword's contacts into cuts. OnCollisionEnter first offers the contact to an
 * ISliceableAlt and stops there if it finds one; otherwise it requests a cut along the blade's
 * plane and starts _CullDown. That routine holds `_isCulling` for a frame, which makes
 * OnCollisionEnter drop further cut attempts.
 */
#include "player/SliceController.h"

#include "enemies/ISliceableAlt.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/routine/Scheduler.h"
#include "engine/slice/IAsyncSliceable.h"
#include "engine/slice/ISliceable.h"
#include "engine/slice/Plane.h"

BL_REGISTER_COMPONENT(SliceController, t) {
    t.Base<engine::Behaviour>();
    t.Field("boundsOrigin", &SliceController::boundsOrigin);
    t.Field("boundsSize", &SliceController::boundsSize);
    t.Field("_culldown", &SliceController::_culldown);
}

namespace {

void TraceCut(const engine::SceneObject& object, int id, bool async) {
    engine::Trace::Event("cut", engine::Value::MakeObject(
                                    {{"object", object.Name()}, {"id", id}, {"async", async}}));
}

}  // namespace

void SliceController::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider) return;
    engine::SceneObject& touched = collision.collider->GetObject();
    if (ISliceableAlt* alt = touched.GetComponent<ISliceableAlt>()) {
        engine::Trace::Event("slice_alt", engine::Value::MakeObject({{"object", touched.Name()}}));
        OnSwing.Raise(GetTransform().Position());
        alt->OnSlice();
        return;
    }
    if (_isCulling) return;
    // Counts attempts, not successes: a wall takes id 1, and a crate touched after the cool-down
    // is cut with id 2.
    _sliceId += 1;
    auto* sliceable = touched.GetComponentInParent<engine::ISliceable>();
    auto* asyncSliceable = touched.GetComponentInParent<engine::IAsyncSliceable>();
    const engine::Transform& blade = GetTransform();
    // Built once, before either request, so both cuts share it.
    const engine::Plane plane = engine::Plane::FromNormalAndPoint(blade.Up(), blade.Position());
    if (sliceable || asyncSliceable) OnSwing.Raise(blade.Position());
    // Trace before each request: a synchronous cut replaces the object at once.
    if (sliceable) {
        // The interface is cast across to Component to reach its owner, which may be a parent of
        // the touched object. The reference form throws std::bad_cast if an implementer is not a
        // Component.
        TraceCut(dynamic_cast<engine::Component&>(*sliceable).GetObject(), _sliceId, false);
        sliceable->Slice(plane);
    }
    if (asyncSliceable) {
        TraceCut(dynamic_cast<engine::Component&>(*asyncSliceable).GetObject(), _sliceId, true);
        asyncSliceable->SliceAsync(plane, _sliceId);
    }
    engine::Scheduler::Run(_CullDown(this));
}

// Static and given a Ref, because the sword may be gone by the time the routine resumes; the Ref
// is therefore resolved again after the wait instead of keeping a pointer across it.
engine::Routine SliceController::_CullDown(engine::Ref<SliceController> sword) {
    if (SliceController* s = sword.Get()) s->_isCulling = true;
    co_await engine::NextFrame();
    if (SliceController* s = sword.Get()) s->_isCulling = false;
}
