#pragma once
// GenerateSlicable: a set-up aid that makes its object a prop the sword can cut, then removes
// itself. Gen() gives the object what a cuttable prop carries and adds nothing it already has:
// a RigidBody, the slicer's helpers MassFixer, ForceReapplier and SecondJointRemover, an
// ObjectSlicer whose cut faces take `mat`, and a BoxCollider (fitted to the drawn mesh). A
// SliceableCollider on the object is removed, since the box takes its place.
//
// Designers run it on a scene file with `bladeline-slice --prepare SCENE.json OBJECT`, which
// writes the prepared object back; a scene event or a replay's invoke can call Gen too.

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/slice/SliceableBase.h"

class GenerateSlicable : public engine::Behaviour {
public:
    engine::Material mat = engine::DefaultCutFaceMaterial();

    // Bindable. Prepares the object and removes this component: call nothing on it afterwards.
    void Gen();
};
