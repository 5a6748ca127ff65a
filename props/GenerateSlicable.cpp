/*
 * Turns an object into a cuttable prop in one call. Gen clears the old slicing shape, adds the
 * missing components through Ensure, sizes a newly added box from the mesh's vertices, and finally
 * removes the component it runs on.
 */
#include "props/GenerateSlicable.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/ForceReapplier.h"
#include "engine/slice/MassFixer.h"
#include "engine/slice/ObjectSlicer.h"
#include "engine/slice/SecondJointRemover.h"
#include "engine/slice/SliceableCollider.h"

BL_REGISTER_COMPONENT(GenerateSlicable, t) {
    t.Base<engine::Behaviour>();
    t.Field("mat", &GenerateSlicable::mat);
    t.Operation("Gen", &GenerateSlicable::Gen);
}

namespace {

// Gives back the existing component or adds one, so what the object already carries keeps its
// settings.
template <class T>
T& Ensure(engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return *object.AddComponent<T>();
}

// A new box takes the bounds of the drawn mesh, as a box dropped on a model would.
void FitToMesh(engine::BoxCollider& box, const engine::SceneObject& object) {
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    const auto mesh = renderer ? renderer->Mesh() : nullptr;
    if (!mesh || mesh->positions.empty()) return;
    // Starting from a real vertex keeps the origin out of the bounds: x values from 2 to 5 give a
    // size of 3, not 5.
    glm::vec3 lo = mesh->positions.front(), hi = lo;
    for (const glm::vec3& p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    box.SetSize(hi - lo);
    // The box need not be centred on the object: x from -1 to 3 gives size 4 and centre 1.
    box.SetCenter(0.5f * (lo + hi));
}

}  // namespace

void GenerateSlicable::Gen() {
    engine::SceneObject& object = GetObject();
    object.RemoveComponentImmediate(object.GetComponent<engine::SliceableCollider>());
    Ensure<engine::RigidBody>(object);
    Ensure<engine::MassFixer>(object);
    Ensure<engine::ForceReapplier>(object);
    Ensure<engine::SecondJointRemover>(object);
    // The material is set on an existing slicer as well as on a new one.
    Ensure<engine::ObjectSlicer>(object).defaultCutMaterial = mat;
    if (!object.GetComponent<engine::BoxCollider>())
        FitToMesh(*object.AddComponent<engine::BoxCollider>(), object);
    object.RemoveComponentImmediate(this);  // last: this component is gone afterwards
}
