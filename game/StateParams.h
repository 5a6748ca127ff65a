#pragma once
// The parameter table handed to a state when it starts: keys to values of any kind.

#include <any>
#include <map>
#include <string>

using StateParams = std::map<std::string, std::any>;
