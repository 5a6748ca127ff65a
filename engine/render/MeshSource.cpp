/*
 * Forwards model mesh names to the one installed lookup function.
 */
#include "engine/render/MeshSource.h"

namespace engine {
namespace {

MeshSource::Lookup& CurrentLookup() {
    // Built on first use, so static initialisers elsewhere can set it in whatever order they run.
    static MeshSource::Lookup lookup;
    return lookup;
}

}  // namespace

void MeshSource::SetLookup(Lookup lookup) {
    CurrentLookup() = std::move(lookup);
}

bool MeshSource::Find(const std::string& name, NamedMesh& out, std::string& error) {
    if (!CurrentLookup()) {
        error = "a primitive mesh name (no module reads model files)";
        return false;
    }
    return CurrentLookup()(name, out, error);
}

}  // namespace engine
