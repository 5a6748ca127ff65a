/*
 * Turns an event into one JSON text line and hands it to the open file, the in-memory list or
 * both; the static entry points find the sink through the current world.
 */
#include "engine/core/Trace.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/detail/JsonConvert.h"

namespace engine {

Trace::~Trace() {
    if (_file) std::fclose(_file);
}

bool Trace::OpenFile(const std::string& path) {
    // Closing first lets the trace switch files. If the open then fails, _file is null and only
    // _keepLines can still enable the trace.
    if (_file) std::fclose(_file);
    _file = std::fopen(path.c_str(), "w");
    return _file != nullptr;
}

void Trace::Flush() {
    if (_file) std::fflush(_file);
}

void Trace::Emit(int64_t frame, double time, const std::string& event, const Value& fields) {
    if (!Enabled()) return;
    detail::Json line = detail::Json::object();
    line["frame"] = frame;
    line["time"] = time;
    line["event"] = event;
    if (fields.IsObject())
        for (const auto& [key, value] : fields.AsObject()) line[key] = detail::ToJson(value);
    std::string text = detail::DumpJson(line);
    if (_file) {
        std::fwrite(text.data(), 1, text.size(), _file);
        std::fputc('\n', _file);
    }
    // Moving `text` empties it, so this must come after the file write.
    if (_keepLines) _lines.push_back(std::move(text));
}

bool Trace::Active() {
    const World* world = World::Current();
    return world && world->GetTrace().Enabled();
}

void Trace::Event(const std::string& event, const Value& fields) {
    World* world = World::Current();
    if (!world) return;
    world->GetTrace().Emit(world->GetTime().FrameCount(), world->GetTime().ScaledTime(), event,
                           fields);
}

}  // namespace engine
