// libFuzzer target: prefs.json. Reading never crashes and never writes: a file that reads is
// left byte-identical, one that does not is kept aside byte-identical. What reads is written
// back and reads again to the same entries.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/FilePrefsStore.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::AddListener([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // tmpfs: the store's flushes to disk cost nothing there.
    const fs::path dir =
        fs::path("/dev/shm") / ("bladeline-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    { std::ofstream(file, std::ios::binary) << text; }
    std::map<std::string, engine::PrefsStore::Entry> entries;
    {
        engine::FilePrefsStore store(dir.string());
        if (!store.SetAsidePath().empty()) {
            if (ReadAll(store.SetAsidePath()) != text) Fail("the unreadable file was not kept");
            if (fs::exists(file)) Fail("the unreadable file is still in place");
            return 0;
        }
        if (ReadAll(file) != text) Fail("reading changed the file");
        entries = store.Entries();
        store.Save();
        if (store.SaveFailed()) Fail("the store could not write on tmpfs");
    }
    engine::FilePrefsStore again(dir.string());
    if (!again.SetAsidePath().empty()) Fail("a written file does not read");
    if (again.Entries() != entries) Fail("a written file reads back other entries");
    return 0;
}
