// libFuzzer target: prefs.json. Reading never crashes and never writes: a file that reads is
// left byte-identical, one that does not is kept aside byte-identical. What reads is written
// back and reads again to the same entries.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/prefs/FilePrefsStore.h"
#include "tools/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // tmpfs: the store's flushes to disk cost nothing there.
    const fs::path dir = fuzz::ScratchPath("bladeline-fuzz-prefs");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    { std::ofstream(file, std::ios::binary) << text; }
    std::map<std::string, engine::PrefsStore::Entry> entries;
    {
        engine::FilePrefsStore store(dir.string());
        if (!store.SetAsidePath().empty()) {
            if (fuzz::ReadAll(store.SetAsidePath()) != text)
                fuzz::Fail("the unreadable file was not kept");
            if (fs::exists(file)) fuzz::Fail("the unreadable file is still in place");
            return 0;
        }
        if (fuzz::ReadAll(file) != text) fuzz::Fail("reading changed the file");
        entries = store.Entries();
        store.Save();
        if (store.SaveFailed()) fuzz::Fail("the store could not write on tmpfs");
    }
    engine::FilePrefsStore again(dir.string());
    if (!again.SetAsidePath().empty()) fuzz::Fail("a written file does not read");
    if (again.Entries() != entries) fuzz::Fail("a written file reads back other entries");
    return 0;
}
