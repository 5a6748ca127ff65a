/*
 * Maps component type names to expanders in a function-local static, built on first use, so a
 * registration that runs before main still finds it constructed.
 */
#include "engine/content/ObjectExpander.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, ObjectExpander::Expand>& Expanders() {
    static std::map<std::string, ObjectExpander::Expand> expanders;
    return expanders;
}

}  // namespace

void ObjectExpander::Register(const std::string& typeName, Expand expand) {
    // Registering the same name again replaces the earlier expander.
    Expanders()[typeName] = std::move(expand);
}

const ObjectExpander::Expand* ObjectExpander::Find(const std::string& typeName) {
    auto it = Expanders().find(typeName);
    return it == Expanders().end() ? nullptr : &it->second;
}

}  // namespace engine
