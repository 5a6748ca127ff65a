#pragma once
// PieceFader: the end of cut pieces. When its object is cut, each half lives `lifetime` more
// seconds (scaled time): it fades out over the last `fadeTime` of them and is then removed. The
// halves go to the "Pieces" layer, which the sword passes through, so the blade that made them
// neither throws them off nor cuts them again in the frames after; they are debris. A level with
// many cuts keeps a bounded number of pieces alive.
//
//   {"type": "PieceFader", "lifetime": 3, "fadeTime": 0.75}

#include "engine/core/Behaviour.h"
#include "engine/slice/IObjectSliced.h"

class PieceFader : public engine::Behaviour, public engine::IObjectSliced {
public:
    float lifetime = 3.0f;   // seconds from the cut to the removal
    float fadeTime = 0.75f;  // seconds of fading before the removal

    void OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                        engine::SceneObject& positive) override;

private:
    void Expire(engine::SceneObject& piece) const;
};
