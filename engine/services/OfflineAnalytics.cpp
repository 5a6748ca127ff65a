#include "engine/services/OfflineAnalytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace engine {

OfflineAnalytics::OfflineAnalytics(std::string dataDir)
    : _path((std::filesystem::path(dataDir) / "analytics.jsonl").string()) {}

void OfflineAnalytics::DoAddProgressionEvent(ProgressionStatus status,
                                             const std::vector<std::string>& parts) {
    Value::Array partValues;
    for (const auto& part : parts) partValues.emplace_back(part);
    Value line = Value::MakeObject({{"event", "progression"},
                                    {"status", ProgressionStatusName(status)},
                                    {"parts", Value(std::move(partValues))}});
    if (World* world = World::Current()) {
        line.Set("frame", static_cast<int64_t>(world->GetTime().FrameCount()));
        line.Set("time", world->GetTime().ScaledTime());
    }
    _unwritten.push_back(line.ToJson());
    WriteUnwritten();
}

bool OfflineAnalytics::WriteUnwritten() {
    FILE* file = std::fopen(_path.c_str(), "ab");
    bool written = file != nullptr;
    size_t done = 0;
    for (; written && done < _unwritten.size(); ++done) {
        const std::string& text = _unwritten[done];
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                  std::fputc('\n', file) != EOF;
    }
    const int error = errno;
    if (file && std::fclose(file) != 0) written = false;
    if (written) {
        _unwritten.clear();
        _reportedFailure = false;
        return true;
    }
    // A line cut short is written again whole: the queue's reader skips a line it cannot parse.
    if (done > 0)
        _unwritten.erase(_unwritten.begin(), _unwritten.begin() + static_cast<long>(done) - 1);
    if (!_reportedFailure)
        Log::Error("analytics: cannot append to " + _path + " (" + std::strerror(error) +
                   "); keeping " + std::to_string(_unwritten.size()) + " event(s) to write later");
    _reportedFailure = true;
    return false;
}

}  // namespace engine
