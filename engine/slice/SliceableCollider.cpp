/*
 * Fits the collision hull to the mesh drawn by the MeshRenderer on the same object, once in Awake
 * and again whenever Refit is called.
 */
#include "engine/slice/SliceableCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/HullPoints.h"

namespace engine {

BL_REGISTER_COMPONENT(SliceableCollider, t) {
    t.Base<ConvexCollider>();
    t.Operation("Refit", &SliceableCollider::Refit);
}

bool SliceableCollider::Refit() {
    const MeshRenderer* renderer = GetComponent<MeshRenderer>();
    const auto mesh = renderer ? renderer->Mesh() : nullptr;
    if (!mesh || mesh->positions.empty()) return false;
    // One NaN or infinite coordinate rejects the whole mesh before SetPoints is reached, so a
    // failed fit leaves the previous points in place.
    const bool finite = std::all_of(
        mesh->positions.begin(), mesh->positions.end(),
        [](glm::vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); });
    if (!finite) return false;
    std::vector<glm::vec3> chosen;
    SelectHullPoints(mesh->positions, chosen);
    SetPoints(std::move(chosen));
    return true;
}

void SliceableCollider::Awake() {
    Refit();
}

}  // namespace engine
