#pragma once
// JsonLayout: scene-file JSON as a person would lay it out: objects one member a line, indented
// by two spaces, with arrays of plain values (vectors, colours, layer names) and short objects
// of those (a component without nested lists, a material) on one line, so a file written back
// by a tool stays readable and its diffs small.

#include <string>

#include "engine/core/Value.h"

namespace slicetool {

std::string LayOutJson(const engine::Value& value);

}  // namespace slicetool
