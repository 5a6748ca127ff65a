#pragma once
// Runs a headless game run in a forked child process and brings its figures back over a pipe.
// A child of its own gives each run its own peak resident memory, which is what one run of the
// executable would show, and a fresh copy of the game's process-wide state (the first level).

#include "bench/levels/LevelRun.h"

namespace level_bench {

RunFigures PlayRunInChild(const RunRequest& request);

}  // namespace level_bench
