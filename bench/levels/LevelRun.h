#pragma once
// One headless run of the game as `bladeline --headless --level N --replay FILE` plays it: the
// boot scene, every engine system the executable installs (the drawing system has no window, so
// nothing is drawn), the file preferences store and the test ad network, 1/60 s frames. Each
// frame is timed on the wall clock. A level's load is the frame in which the game controller
// requests the level's scene (the request is carried out within that frame, nav mesh included)
// together with the level's first frame; every other frame after the boot frame is a frame of
// play.

#include <cstdint>
#include <string>
#include <vector>

namespace level_bench {

struct RunRequest {
    std::string contentDir;
    std::string replayPath;  // "" for a run without input
    int firstLevel = 1;
    long frames = 0;  // frames to run; 0: up to and including the replay's last frame
};

struct RunFigures {
    std::vector<double> playFrameNs;   // the frames of play, in order
    std::vector<double> loadNs;        // one per level load, in order
    std::vector<double> firstFrameNs;  // the level's first frame, part of its load
    std::vector<int> levelEnds;        // one per level end: 1 won, 0 lost
    long frames = 0;                   // frames run
    long peakResidentKb = 0;           // the process's peak resident set at the end of the run
    std::string error;                 // "" when the run could be made
};

// Plays the run in this process.
RunFigures PlayRun(const RunRequest& request);

}  // namespace level_bench
