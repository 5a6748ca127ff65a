#pragma once
// SliceableCollider: a convex collision shape fitted to its object's drawn mesh.

#include "engine/physics/ConvexCollider.h"

namespace engine {

// The convex hull of the vertices of the MeshRenderer on the same object (at most
// kHullPointLimit of them, HullPoints.h), taken when the component wakes and again with Refit().
// The halves of a cut carry it and have it refitted to their own meshes (where other solid
// colliders are replaced by a plain ConvexCollider), so a shape set up this way keeps following the
// pieces however often they are cut. The `points` field holds the last fit.
class SliceableCollider : public ConvexCollider {
public:
    // Fits the hull to the drawn mesh now. False (points unchanged) when there is no mesh or a
    // vertex is not finite.
    bool Refit();

protected:
    void Awake() override;
};

}  // namespace engine
