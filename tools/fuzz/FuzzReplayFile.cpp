// libFuzzer target: replay text must parse or give a line-numbered error, never crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ReplayFile replay;
    std::string error;
    (void)replay.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonl", error);
    return 0;
}
