#pragma once
// bladeline-slice --prepare SCENE.json OBJECT [--mat COLOR] [--content DIR]
//
// Makes OBJECT of a scene file a prop the sword can cut, the way a designer would with the
// GenerateSlicable set-up aid, and writes the file back. OBJECT is a name or a path of names
// ("Props/Crate"), or an object's id. The file is read whole first (a file that does not read
// is reported and left alone); the object's GenerateSlicable (one is added when it has none,
// its cut faces coloured COLOR, default pale wood) prepares it, and the object's components in
// the file become what the live object then carries. The new file is read back before it
// replaces the old one, which is kept beside it as SCENE.json.bak. DIR is the content folder
// for templates and models (default: the source tree's).

#include <ostream>
#include <string>
#include <vector>

namespace slicetool {

// `args` without the program name, starting with "--prepare". Exit codes as SliceTool.h.
int RunPrepare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace slicetool
