// libFuzzer target: the saved game's document (the string under "Data" in prefs.json) applies
// or reports what is wrong, never crashes. A document that applies cleanly writes back to text
// that applies cleanly to the same values; an unparseable one applies nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "save/SaveLoadData.h"
#include "tools/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SaveLoadData read;
    const auto report = read.ApplyJson(text);
    if (report.unparseable) {
        if (report.parseError.empty()) fuzz::Fail("an unparseable document without a reason");
        if (read.ToJson() != SaveLoadData().ToJson()) fuzz::Fail("an unparseable document applied");
        return 0;
    }
    if (!report.wrongKinds.empty()) return 0;
    const std::string written = read.ToJson();
    SaveLoadData again;
    const auto second = again.ApplyJson(written);
    if (second.unparseable || !second.wrongKinds.empty())
        fuzz::Fail("a written document reads badly");
    if (again.ToJson() != written) fuzz::Fail("a written document does not read back the same");
    return 0;
}
