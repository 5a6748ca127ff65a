#pragma once
// FormParams: the parameter table a caller hands a form (UIBehaviour::SetParametrs) before
// showing it: values of any kind by key.

#include <any>
#include <map>
#include <string>

namespace Zelvic::UI {

using FormParams = std::map<std::string, std::any>;

}  // namespace Zelvic::UI
