#pragma once
// Benchmarks of a level scene's load alone and with its nav mesh (BM_LevelScene/N and
// BM_LevelSceneAndNavMesh/N), registered at run time after the play runs: they load scenes in
// the benchmark's own process, which the play runs' child processes must not inherit.

#include <string>

namespace level_bench {

void RegisterLoadSplit(const std::string& contentDir, int levels);

}  // namespace level_bench
