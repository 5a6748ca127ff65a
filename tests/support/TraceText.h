#pragma once
// Reading what an executable run left behind: a whole text file, and a trace's JSON Lines parsed
// into events (lines that do not read are skipped; the run's own tests check the trace's shape).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace test_support {

// The file's bytes, "" when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);
// Every event of a trace's text, or only those named `name` when it is not empty.
std::vector<engine::Value> TraceEvents(const std::string& trace, const std::string& name = "");
// The same for a trace kept as lines (a world's own trace).
std::vector<engine::Value> TraceEvents(const std::vector<std::string>& lines,
                                       const std::string& name = "");

}  // namespace test_support
