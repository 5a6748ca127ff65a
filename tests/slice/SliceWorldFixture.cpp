/*
 * Each slice report becomes one line of text in a log shared by all recorders, and the fixture's
 * constructor gives a test its physics and slice systems and an emptied log.
 */
#include "tests/slice/SliceWorldFixture.h"

#include <fmt/format.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsLayers.h"

BL_REGISTER_COMPONENT(SliceRecorder, t) {
    t.Base<engine::Behaviour>();
    t.Field("label", &SliceRecorder::label);
}

void SliceRecorder::OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                                   engine::SceneObject& positive) {
    Log().push_back(fmt::format(
        "{}: {} {} {}{}", label, original.InstanceId(), negative.InstanceId(),
        positive.InstanceId(),
        original.ActiveInHierarchy() && negative.ActiveInHierarchy() && positive.ActiveInHierarchy()
            ? ""
            : " (inactive)"));
}

std::vector<std::string>& SliceRecorder::Log() {
    static std::vector<std::string> log;
    return log;
}

SliceWorldTest::SliceWorldTest() {
    engine::PhysicsLayers::Current().Reset();
    physics = &W().AddSystem<engine::PhysicsSystem>(W());
    slicing = &W().AddSystem<engine::SliceSystem>(W());
    // The log is a function static that outlives the test, so without this a test would also read
    // the lines an earlier one wrote.
    SliceRecorder::Log().clear();
}

SliceWorldTest::~SliceWorldTest() = default;
