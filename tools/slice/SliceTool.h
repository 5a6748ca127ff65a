#pragma once
// bladeline-slice: cuts an OBJ mesh in two along a plane.

#include <ostream>
#include <string>
#include <vector>

namespace slicetool {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;  // an output file could not be written
constexpr int kExitBadInput = 2;     // bad arguments, numbers or input file

// Runs `bladeline-slice IN.obj --plane NX NY NZ D --out PREFIX` with `args` (without the program
// name). The plane is dot((NX, NY, NZ), p) = D (any non-zero normal; the negative half is where
// the dot product is below D). Writes PREFIX-neg.obj and PREFIX-pos.obj and prints one line per
// half to `out`: its triangle count, whether it is closed and its volume. Faults are one line
// on `err`.
int RunSliceTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace slicetool
