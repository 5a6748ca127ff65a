#pragma once
// What every fuzz target shares: a broken property aborts with its name (libFuzzer then keeps
// the input), files are read whole, the engine's log stays quiet, and scratch files live on
// tmpfs in a place of the process's own.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bad input is logged by the readers as it should be; millions of runs need none of it.
inline void SilenceLog() {
    engine::Log::AddListener([](engine::LogLevel, const std::string&) {});
}

// A path on tmpfs (writes there cost nothing) unique to this process: "NAME-PID".
inline std::filesystem::path ScratchPath(const std::string& name) {
    return std::filesystem::path("/dev/shm") / (name + "-" + std::to_string(::getpid()));
}

}  // namespace fuzz
