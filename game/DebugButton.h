#pragma once
// The debug button of the state machines: top-left, 300 x 100 pixels, text size 40.

#include <string>
#include <typeinfo>

void DrawDebugButton(const std::string& label);
// A class's name as written in the code.
std::string DemangledName(const std::type_info& type);
