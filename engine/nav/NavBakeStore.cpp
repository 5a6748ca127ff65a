#include "engine/nav/NavBakeStore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'B', 'L', 'N', 'A', 'V', 'B', 'K', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};

uint64_t Checksum(const std::vector<uint8_t>& data) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : data) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

std::string NavBakeStore::FolderIn(const std::string& contentRoot) {
    return (fs::path(contentRoot) / "navmesh").string();
}

std::string NavBakeStore::FileName(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return name;
}

std::optional<std::vector<uint8_t>> NavBakeStore::Read(const std::string& folder, uint64_t key) {
    const fs::path path = fs::path(folder) / FileName(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Header header{};
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<uint8_t> data;
    if (bytes.size() >= sizeof header && header.size == bytes.size() - sizeof header)
        data.assign(bytes.begin() + sizeof header, bytes.end());
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key ||
        data.empty() || header.checksum != Checksum(data)) {
        Log::Warning("baked navigation mesh " + path.string() + " is damaged; building instead");
        return std::nullopt;
    }
    return data;
}

bool NavBakeStore::Write(const std::string& folder, uint64_t key,
                         const std::vector<uint8_t>& data) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = key;
    header.size = data.size();
    header.checksum = Checksum(data);
    std::ofstream out(fs::path(folder) / FileName(key), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace engine
