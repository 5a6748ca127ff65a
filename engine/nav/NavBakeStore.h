#pragma once
// NavBakeStore: navigation meshes baked ahead of time into the content, so a level's load reads
// its mesh instead of building it. A baked mesh is a file named after the hash of the build's
// input (the static geometry and the settings), so a level changed after its bake has another
// hash, finds no file and is built at load as before. Each file carries its data's length and
// checksum; a file that does not match them is ignored (and logged), never handed to Detour.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class NavBakeStore {
public:
    // The folder of baked meshes under a content root.
    static std::string FolderIn(const std::string& contentRoot);
    // The baked mesh of this build input, when the folder holds a sound one.
    static std::optional<std::vector<uint8_t>> Read(const std::string& folder, uint64_t key);
    // Writes the mesh for this build input (the folder is created); false when it cannot.
    static bool Write(const std::string& folder, uint64_t key, const std::vector<uint8_t>& data);

    static std::string FileName(uint64_t key);
};

}  // namespace engine
