#pragma once
// CutFlash: a freshly cut face flashes white and throws a few sparks. Put it on a cuttable prop
// (beside its Sliceable or ObjectSlicer); the halves of a cut carry copies of it.
//
// When the prop is cut, each half's cut face (its sliceable's cut-face material slot) turns
// unlit white and fades back to its own material over `flashSeconds` of real time, and a burst
// of `sparkCount` sparks flies from the cut, in an effect of its own that goes once its sparks
// are done. With ComfortSettings' Reduce motion on the faces do not flash; the sparks still fly.
// Each cut plays the "cut" sound.

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/slice/IObjectSliced.h"

class CutFlash : public engine::Behaviour, public engine::IObjectSliced {
public:
    float flashSeconds = 0.18f;
    int sparkCount = 14;

    void OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                        engine::SceneObject& positive) override;

    // Starts this half's flash (the cut calls it on both halves).
    void Flash();
    bool Flashing() const { return _left > 0; }

protected:
    void Update() override;

private:
    engine::Material* CutFace();
    void EmitSparks(const engine::SceneObject& cut) const;

    float _left = 0;
    engine::Material _face;  // the cut face's own material, to fade back to
};
