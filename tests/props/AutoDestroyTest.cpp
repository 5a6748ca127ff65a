// Timed removal: every enabling schedules its own removal.

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "props/AutoDestroy.h"
#include "tests/props/PropsWorld.h"

namespace {

using AutoDestroyTest = PropsWorld;

TEST_F(AutoDestroyTest, ReEnablingSchedulesASecondRemovalAndTheFirstStillStands) {
    struct Case {
        const char* name;
        float secondSec;  // `sec` for the second enabling, at 0.25 s
        int frameGone;    // the first frame after which the object is gone
    };
    // 60 frames a second: 1 s is frame 60; 0.25 s + 0.25 s is frame 30.
    const Case cases[] = {{"the earlier removal stands", 5.0f, 60},
                          {"the second removal comes first", 0.25f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& piece = tw.Create("Piece");
        auto* timer = piece.AddComponent<AutoDestroy>();
        timer->sec = 1.0f;
        engine::Ref<engine::SceneObject> ref(&piece);
        tw.Step(15);
        timer->SetEnabled(false);
        timer->sec = c.secondSec;
        timer->SetEnabled(true);
        int frame = 15;
        while (ref.Get() && frame < 400) {
            tw.Step();
            ++frame;
        }
        EXPECT_NEAR(frame, c.frameGone, 1);
    }
}

}  // namespace
