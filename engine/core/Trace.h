#pragma once
// Trace: the run's event record, JSON Lines, one object per event:
//   {"frame":N,"time":T,"event":"name", ...fields}
// `frame` counts from 0, `time` is the scaled clock in seconds. A run without a trace sink
// emits nothing. Event names are snake_case and stable.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Writes lines to a file (created or truncated); false when it cannot be opened.
    bool OpenFile(const std::string& path);
    // Keeps lines in memory (tests).
    void KeepInMemory(bool keep = true) { _keepLines = keep; }
    const std::vector<std::string>& Lines() const { return _lines; }
    bool Enabled() const { return _file != nullptr || _keepLines; }
    void Flush();

    // Writes one event with the current frame and time; `fields` is an object value or null.
    void Emit(int64_t frame, double time, const std::string& event, const Value& fields);

    // Emits into the current world's trace; a no-op without one.
    static void Event(const std::string& event, const Value& fields = {});
    // Whether the current world's trace writes anywhere: an event whose fields cost something to
    // build is built only then.
    static bool Active();

private:
    FILE* _file = nullptr;
    bool _keepLines = false;
    std::vector<std::string> _lines;
};

}  // namespace engine
