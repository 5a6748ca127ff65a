// libFuzzer target: replay text parses or gives a line-numbered error, never a crash. A replay
// that parses is written back line by line; that text parses to the same lines again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/ReplayFile.h"

namespace {

std::string WrittenBack(const engine::ReplayFile& replay) {
    std::string text;
    for (const auto& [frame, events] : replay.AllEvents())
        for (const engine::InputEvent& e : events)
            text += engine::ReplayFile::ToLine(frame, e) + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ReplayFile replay;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!replay.Parse(text, "fuzz.jsonl", error)) {
        if (error.rfind("fuzz.jsonl:", 0) != 0) {
            std::fprintf(stderr, "error without the file and line: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    if (replay.LastFrame() > engine::ReplayFile::kMaxFrame) std::abort();
    const std::string written = WrittenBack(replay);
    engine::ReplayFile again;
    if (!again.Parse(written, "again.jsonl", error) || WrittenBack(again) != written ||
        again.EventCount() != replay.EventCount()) {
        std::fprintf(stderr, "replay written back does not read back the same: %s\n%s\n",
                     error.c_str(), written.c_str());
        std::abort();
    }
    return 0;
}
