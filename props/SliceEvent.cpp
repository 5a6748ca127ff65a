/*
 * Passes the slicer's cut notification on to a scene-wired event; the three objects are dropped,
 * so listeners get no arguments.
 */
#include "props/SliceEvent.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(SliceEvent, t) {
    t.Base<engine::Behaviour>();
    t.Field("OnSlice", &SliceEvent::OnSlice);
}

void SliceEvent::OnObjectSliced(engine::SceneObject&, engine::SceneObject&, engine::SceneObject&) {
    OnSlice.Invoke();
}
