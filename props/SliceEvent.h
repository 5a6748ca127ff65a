#pragma once
// SliceEvent: raises a scene-wired event each time its object is cut (the halves carry a copy,
// so a half that is cut again raises its own).

#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/slice/IObjectSliced.h"

class SliceEvent : public engine::Behaviour, public engine::IObjectSliced {
public:
    engine::PersistentEvent<> OnSlice;

    void OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                        engine::SceneObject& positive) override;
};
