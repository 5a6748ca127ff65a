/*
 * Sends each line to the trace first, then to stderr if it is a warning, an error or echoed info,
 * then to the listeners in the order they were added. The listeners, the next id and the echo
 * switch share one process-wide state.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool echoInfo = false;
};

LogState& State() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::Info(const std::string& text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(const std::string& text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(const std::string& text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, const std::string& text) {
    Value fields = Value::MakeObject({{"text", text}});
    // A trace event without a level field is an info line.
    if (level != LogLevel::Info) fields.Set("level", LevelName(level));
    Trace::Event("log", fields);
    auto& state = State();
    if (level != LogLevel::Info || state.echoInfo)
        std::fprintf(stderr, "bladeline: %s%s\n",
                     level == LogLevel::Info ? "" : (std::string(LevelName(level)) + ": ").c_str(),
                     text.c_str());
    // Because of the copy, a listener removed during this write is still called by it, and one
    // added is first called by the next.
    const auto listeners = state.listeners;  // a listener may remove itself
    for (const auto& [id, listener] : listeners) listener(level, text);
}

int Log::AddListener(Listener listener) {
    auto& state = State();
    state.listeners.emplace_back(state.nextId, std::move(listener));
    return state.nextId++;
}

void Log::RemoveListener(int id) {
    auto& list = State().listeners;
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoInfo(bool echo) {
    State().echoInfo = echo;
}

}  // namespace engine
