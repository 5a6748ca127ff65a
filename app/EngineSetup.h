#pragma once
// Adds the engine modules' systems to a world, in frame order. Each module adds its line in
// EngineSetup.cpp; the order there is the order systems are called within each phase.

#include "app/Options.h"

namespace engine {
class World;
}

namespace bladeline {

struct RunContext;

// `windowed` is true when the run has a window (drawing, live input).
void InstallEngineSystems(engine::World& world, const Options& options, RunContext& context);

}  // namespace bladeline
