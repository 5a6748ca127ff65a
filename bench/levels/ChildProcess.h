#pragma once
// Runs a headless game run in a forked child process and brings its figures back over a pipe.
// A child of its own gives each run a fresh copy of the game's static state (the game
// controller's events) and its own peak resident memory, which is what one run of the
// executable would show.

#include "bench/levels/LevelRun.h"

namespace level_bench {

RunFigures PlayRunInChild(const RunRequest& request);

}  // namespace level_bench
