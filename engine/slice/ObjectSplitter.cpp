#include "engine/slice/ObjectSplitter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/HullPoints.h"
#include "engine/slice/IObjectSliced.h"
#include "engine/slice/SliceableBase.h"
#include "engine/slice/SliceableCollider.h"

namespace engine {
namespace {

// Drawn meshes often close their seams only up to rounding; positions this close (relative to
// the mesh's size) are one point for the cut.
constexpr float kSnapRelativeTolerance = 1e-5f;

// One past the highest material slot the mesh or the renderer uses.
uint32_t FreeMaterialSlot(const MeshData& mesh, const MeshRenderer& renderer) {
    uint32_t slot = static_cast<uint32_t>(renderer.materials.size());
    if (mesh.subMeshes.empty()) return std::max<uint32_t>(slot, 1);
    for (const SubMesh& sub : mesh.subMeshes) slot = std::max(slot, sub.materialIndex + 1);
    return slot;
}

// The world plane in the object's local space: dot(n, M p + t) = d is dot(Mᵀ n, p) = d - dot(n, t).
Plane ToLocal(const Transform& transform, const Plane& worldPlane) {
    const glm::mat4& m = transform.LocalToWorldMatrix();
    const glm::vec3 normal = glm::transpose(glm::mat3(m)) * worldPlane.normal;
    const float distance = worldPlane.distance - glm::dot(worldPlane.normal, glm::vec3(m[3]));
    return Plane::FromNormalAndDistance(normal, distance);
}

// Where a half's hull goes among an object's solid colliders: the first SliceableCollider is
// refitted to it, every other one is replaced by it.
struct HullPlace {
    SliceableCollider* refitted = nullptr;
    std::vector<Collider*> replaced;
};

HullPlace PlaceOfTheHull(const SceneObject& object) {
    HullPlace place;
    for (Collider* collider : object.GetComponents<Collider>()) {
        if (collider->IsTrigger() || collider->Shape() == ColliderShape::Mover) continue;
        auto* sliceable = place.refitted ? nullptr : CachedCast<SliceableCollider>(collider);
        if (sliceable)
            place.refitted = sliceable;
        else
            place.replaced.push_back(collider);
    }
    return place;
}

// The original's colliders that each half would replace at once (FitColliders).
std::vector<const Component*> ReplacedColliders(const SceneObject& original) {
    const std::vector<Collider*> replaced = PlaceOfTheHull(original).replaced;
    return {replaced.begin(), replaced.end()};
}

// Two copies of the original where it is: under its parent, or as roots of its own scene (a copy
// without a parent goes to the active scene, so that scene is switched for the call). The
// original is read once for both; the colliders the halves replace are not copied.
std::vector<SceneObject*> TwoCopiesInPlace(SceneObject& original) {
    const std::vector<const Component*> replaced = ReplacedColliders(original);
    if (Transform* parent = original.GetTransform().Parent())
        return InstantiateCopies(original, 2, parent, replaced);
    SceneManager& scenes = original.GetWorld().Scenes();
    Scene* active = scenes.ActiveScene();
    if (original.GetScene()) scenes.SetActiveScene(original.GetScene());
    std::vector<SceneObject*> copies = InstantiateCopies(original, 2, nullptr, replaced);
    scenes.SetActiveScene(active);
    return copies;
}

// The cut faces get their slot; slots the list did not reach keep the look they had (a missing
// slot draws with the last material).
void SetCutMaterial(MeshRenderer& renderer, uint32_t slot, const Material& cutMaterial) {
    std::vector<Material>& materials = renderer.materials;
    if (materials.size() <= slot) {
        const Material filler = renderer.MaterialFor(slot);
        materials.resize(slot + 1, filler);
    }
    materials[slot] = cutMaterial;
}

bool AllFinite(const std::vector<glm::vec3>& points) {
    return std::all_of(points.begin(), points.end(), [](const glm::vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

void FitColliders(SceneObject& half, std::vector<glm::vec3> hullPoints,
                  std::shared_ptr<PreparedHull> prepared) {
    const HullPlace place = PlaceOfTheHull(half);
    SliceableCollider* fitted = place.refitted;
    for (Collider* collider : place.replaced) half.RemoveComponentImmediate(collider);
    if (hullPoints.empty() || !AllFinite(hullPoints)) {
        Log::Error(fmt::format("slice: a half of '{}' has no finite vertices for a collider",
                               half.Name()));
        if (fitted) half.RemoveComponentImmediate(fitted);
        return;
    }
    ConvexCollider* hull = fitted ? fitted : half.AddComponent<ConvexCollider>();
    hull->SetPoints(std::move(hullPoints), std::move(prepared));
}

// The original's motion, read once for both halves.
struct Motion {
    bool hasBody = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
};

Motion MotionOf(const SceneObject& original) {
    const RigidBody* body = original.GetComponent<RigidBody>();
    if (!body) return {};
    return {true, body->Velocity(), body->AngularVelocity()};
}

void InheritMotion(const Motion& motion, SceneObject& half) {
    RigidBody* body = half.GetComponent<RigidBody>();
    if (!body) body = half.AddComponent<RigidBody>();
    if (!motion.hasBody || body->IsKinematic()) return;
    body->SetVelocity(motion.velocity);
    body->SetAngularVelocity(motion.angularVelocity);
}

// Turns a copy of the original into a half (its motion comes after, see Finish).
SceneObject* MakeHalf(SceneObject* half, std::shared_ptr<const MeshData> mesh,
                      std::vector<glm::vec3> hullPoints, std::shared_ptr<PreparedHull> hull,
                      const ObjectCutJob& job) {
    if (!half) return nullptr;
    if (MeshRenderer* renderer = half->GetComponent<MeshRenderer>()) {
        SetCutMaterial(*renderer, job.capMaterialSlot, job.cutMaterial);
        renderer->SetMesh(mesh);
    }
    FitColliders(*half, std::move(hullPoints), std::move(hull));
    for (SliceableBase* sliceable : half->GetComponents<SliceableBase>())
        sliceable->SetCapMaterialSlot(static_cast<int>(job.capMaterialSlot));
    return half;
}

// Refs, because a callback may remove components of the original.
void CallObjectSliced(SceneObject& original, const Ref<SceneObject>& negative,
                      const Ref<SceneObject>& positive) {
    std::vector<Ref<Component>> listeners;
    for (const auto& component : original.Components())
        if (CachedCast<IObjectSliced>(component.get())) listeners.emplace_back(component.get());
    const Ref<SceneObject> self(&original);
    for (const Ref<Component>& listener : listeners) {
        Component* component = listener.Get();
        if (!component || !self || !negative || !positive) continue;
        CachedCast<IObjectSliced>(component)->OnObjectSliced(original, *negative, *positive);
    }
}

ObjectSliceResult Result(ObjectSliceStatus status, const ObjectCutJob& job) {
    ObjectSliceResult result;
    result.status = status;
    result.sliceId = job.sliceId;
    return result;
}

}  // namespace

std::string ObjectSplitter::Prepare(const SliceableBase& sliceable, const Plane& worldPlane,
                                    int sliceId, ObjectCutJob& job) {
    SceneObject& object = sliceable.GetObject();
    job.target = Ref<SceneObject>(&object);
    job.targetName = object.Name();
    job.sliceId = sliceId;
    if (!worldPlane.IsValid())
        return "the cutting plane needs a finite point and a non-zero normal";
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) return "it has no MeshRenderer";
    std::shared_ptr<const MeshData> mesh = renderer->Mesh();
    if (!mesh) return "its MeshRenderer has no mesh";
    job.task.plane = ToLocal(object.GetTransform(), worldPlane);
    if (!job.task.plane.IsValid()) return "its transform flattens it (a scale of 0)";
    job.capMaterialSlot = sliceable.CapMaterialSlot() >= 0
                              ? static_cast<uint32_t>(sliceable.CapMaterialSlot())
                              : FreeMaterialSlot(*mesh, *renderer);
    job.task.mesh = std::move(mesh);
    job.task.hullScale = object.GetTransform().LossyScale();
    job.task.options.capMaterialIndex = job.capMaterialSlot;
    job.task.options.capUvScale = sliceable.capUvScale;
    job.task.snapRelativeTolerance = kSnapRelativeTolerance;
    job.task.hullPointLimit = kHullPointLimit;
    job.cutMaterial = sliceable.CutFaceMaterial();
    return "";
}

ObjectSliceResult ObjectSplitter::Refuse(const ObjectCutJob& job, const std::string& error) {
    Log::Error(fmt::format("cannot cut '{}': {}", job.targetName, error));
    ObjectSliceResult result = Result(ObjectSliceStatus::Refused, job);
    result.error = error;
    return result;
}

ObjectSliceResult ObjectSplitter::Finish(const ObjectCutJob& job, SliceTaskOutput& output) {
    SceneObject* original = job.target.Get();
    if (!original || original->IsDestroyRequested()) {
        Trace::Event("slice_dropped",
                     Value::MakeObject({{"object", job.targetName}, {"id", job.sliceId}}));
        return Result(ObjectSliceStatus::Dropped, job);
    }
    switch (output.result.status) {
        case SliceStatus::InvalidInput:
            return Refuse(job, output.result.error);
        case SliceStatus::EmptyInput:
            return Refuse(job, "its mesh has no triangles");
        case SliceStatus::AllNegative:
        case SliceStatus::AllPositive:
            Trace::Event("slice_missed",
                         Value::MakeObject({{"object", job.targetName}, {"id", job.sliceId}}));
            return Result(ObjectSliceStatus::Missed, job);
        case SliceStatus::Cut:
            break;
    }

    const std::shared_ptr<const MeshData> negativeMesh = std::move(output.negative);
    const std::shared_ptr<const MeshData> positiveMesh = std::move(output.positive);
    const Motion motion = MotionOf(*original);
    std::vector<SceneObject*> copies = TwoCopiesInPlace(*original);
    copies.resize(2, nullptr);
    const Ref<SceneObject> negative(MakeHalf(copies[0], negativeMesh,
                                             std::move(output.negativeHull),
                                             std::move(output.negativePrepared), job));
    const Ref<SceneObject> positive(MakeHalf(copies[1], positiveMesh,
                                             std::move(output.positiveHull),
                                             std::move(output.positivePrepared), job));
    if (!negative || !positive) {
        World& world = original->GetWorld();
        for (const Ref<SceneObject>& half : {negative, positive})
            if (half) world.Destroy(*half);
        return Refuse(job, "it could not be copied");
    }
    // Both halves have their colliders before either body is built (setting a velocity builds
    // the bodies that are due), so each body is built once, from its hull.
    InheritMotion(motion, *negative);
    InheritMotion(motion, *positive);
    if (Trace::Active())
        Trace::Event(
            "slice",
            Value::MakeObject({{"object", job.targetName},
                               {"id", job.sliceId},
                               {"negative", static_cast<int64_t>(negativeMesh->TriangleCount())},
                               {"positive", static_cast<int64_t>(positiveMesh->TriangleCount())}}));

    CallObjectSliced(*original, negative, positive);

    if (SceneObject* still = job.target.Get()) {
        still->SetActive(false);
        still->GetWorld().Destroy(*still);
    }
    ObjectSliceResult result = Result(ObjectSliceStatus::Cut, job);
    result.negative = negative;
    result.positive = positive;
    return result;
}

MeshSlicer& ObjectSplitter::MainThreadSlicer() {
    static MeshSlicer slicer;
    return slicer;
}

}  // namespace engine
