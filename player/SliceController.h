#pragma once
// SliceController: the sword's edge. On each new solid contact of the sword's shape it either
// tells an ISliceableAlt on the touched shape's own object that it was cut (an enemy, an
// explosive, an arrow), or cuts the nearest cuttable object at or above the touched shape in two
// along the blade's plane: through the sword's world position, facing the sword's up axis.
//
// A cut attempt (any contact past the ISliceableAlt test, also one with a plain wall) takes the
// next slice id, 1 first, and starts a one-frame cool-down during which further contacts cut
// nothing, so one swing cuts once a frame. The ISliceableAlt path ignores the cool-down and
// neither takes an id nor starts one. An object with both a synchronous and an asynchronous
// sliceable receives both requests, with the same plane.
//
// Trace: `cut` {object, id, async} for each cut request, `slice_alt` {object} for each
// ISliceableAlt told.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

class SliceController : public engine::Behaviour {
public:
    // Raised for each swing that reaches something to cut (an ISliceableAlt told, or a cut
    // requested), with the blade's position.
    static inline engine::Event<glm::vec3> OnSwing;

    // Carried for the scene's designer; no operation reads them.
    glm::vec3 boundsOrigin{0.0f};
    glm::vec3 boundsSize{0.0f};
    // Carried; the cool-down lasts one frame whatever it holds.
    float _culldown = 0.05f;

    int SliceId() const { return _sliceId; }
    bool IsCulling() const { return _isCulling; }

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The cool-down on the shared scheduler: Cooling at once, Ready again next frame.
    static engine::Routine _CullDown(engine::Ref<SliceController> sword);

    int _sliceId = 0;
    bool _isCulling = false;
};
