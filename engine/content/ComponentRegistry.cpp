/*
 * Stores the component types by name and answers lookups of types, fields and operations. A second
 * map leads from the C++ type to the name, so lookups by type end in the name table too. Inherited
 * members are found by recursion through the bases, which are resolved at query time, so a base
 * may be registered after the types that name it.
 */
#include "engine/content/ComponentRegistry.h"

#include "engine/core/Contract.h"

#include <cstdio>

namespace engine {

// Built on first use, so static registrars in any source file can call it, whatever order they are
// initialised in.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(TypeInfo info) {
    if (_types.count(info.name)) {
        std::fprintf(stderr, "bladeline: component type '%s' registered twice\n",
                     info.name.c_str());
        BL_REQUIRE(false, "a component type registered twice");
        return;
    }
    _byType.emplace(info.type, info.name);
    // The key is copied out first because info is moved from in the same call that needs it.
    std::string name = info.name;
    _types.emplace(std::move(name), std::move(info));
}

const TypeInfo* ComponentRegistry::Find(const std::string& name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : Find(it->second);
}

const TypeInfo* ComponentRegistry::FindFor(const Component& component) const {
    // For a polymorphic object typeid gives the dynamic type, so a component passed as its base
    // still finds its own entry.
    return Find(std::type_index(typeid(component)));
}

std::vector<const FieldInfo*> ComponentRegistry::AllFields(const TypeInfo& type) const {
    std::vector<const FieldInfo*> out;
    // A base that is not registered is skipped without an error.
    for (const auto& base : type.bases)
        if (const TypeInfo* b = Find(base))
            for (const FieldInfo* f : AllFields(*b)) out.push_back(f);
    for (const auto& f : type.fields) out.push_back(&f);
    return out;
}

// Own fields are searched before the bases, so a derived field hides a base field of the same
// name.
const FieldInfo* ComponentRegistry::FindField(const TypeInfo& type, const std::string& name) const {
    for (const auto& f : type.fields)
        if (f.name == name) return &f;
    for (const auto& base : type.bases)
        if (const TypeInfo* b = Find(base))
            if (const FieldInfo* f = FindField(*b, name)) return f;
    return nullptr;
}

const OperationInfo* ComponentRegistry::FindOperation(const TypeInfo& type,
                                                      const std::string& name) const {
    for (const auto& op : type.operations)
        if (op.name == name) return &op;
    for (const auto& base : type.bases)
        if (const TypeInfo* b = Find(base))
            if (const OperationInfo* op = FindOperation(*b, name)) return op;
    return nullptr;
}

bool ComponentRegistry::IsA(const TypeInfo& type, const std::string& ancestor) const {
    if (type.name == ancestor) return true;
    for (const auto& base : type.bases)
        if (const TypeInfo* b = Find(base); b && IsA(*b, ancestor)) return true;
    return false;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    // The names come out sorted, since the map is ordered by name.
    for (const auto& [name, info] : _types) names.push_back(name);
    return names;
}

}  // namespace engine
