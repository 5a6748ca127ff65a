#pragma once
// Runs the game: sets up the world from the options, loads the boot scene (or --scene) and
// runs frames until the run's end; returns the process exit code.

#include "app/Options.h"

namespace bladeline {

int RunGame(const Options& options, bool windowed);

}  // namespace bladeline
