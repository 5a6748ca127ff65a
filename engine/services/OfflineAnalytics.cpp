/*
 * Appends progression events to a file as JSON lines and keeps in memory what could not be
 * written. Each event joins _unwritten, and WriteUnwritten then tries the whole list, oldest
 * first, after MakeRoom has trimmed the file if needed. Nothing retries on a timer: kept lines
 * wait for the next event.
 */
#include "engine/services/OfflineAnalytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace engine {

OfflineAnalytics::OfflineAnalytics(std::string dataDir, size_t maxQueueBytes)
    : _path((std::filesystem::path(dataDir) / "analytics.jsonl").string()),
      _maxQueueBytes(maxQueueBytes) {}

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
    if (_unwritten.size() > kMaxUnwrittenLines) _unwritten.erase(_unwritten.begin());
    WriteUnwritten();
}

void OfflineAnalytics::MakeRoom(size_t incoming) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(_path, ec);
    // A file that does not exist yet sets ec, and there is nothing to trim.
    if (ec || size + incoming <= _maxQueueBytes) return;
    std::ifstream in(_path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    in.close();
    // Keep the newest lines within three quarters of the cap, so rewrites stay rare.
    const size_t budget = _maxQueueBytes / 4 * 3 > incoming ? _maxQueueBytes / 4 * 3 - incoming : 0;
    size_t kept = 0, first = lines.size();
    // Walks back from the newest line, counting each newline. With the 1 MiB cap and 100 incoming
    // bytes the budget is 786432 - 100 = 786332; when incoming exceeds three quarters of the cap
    // it is 0 and every old line goes.
    while (first > 0 && kept + lines[first - 1].size() + 1 <= budget)
        kept += lines[--first].size() + 1;
    const std::string temp = _path + ".tmp";
    {
        // Written beside the queue and renamed over it, so a failed write leaves the old file
        // whole.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (size_t i = first; i < lines.size(); ++i) out << lines[i] << '\n';
        if (!out.flush()) return;  // the append below reports the disk's trouble
    }
    std::filesystem::rename(temp, _path, ec);
    if (!ec)
        Log::Info("analytics: " + _path + " reached its cap; dropped the " + std::to_string(first) +
                  " oldest event(s)");
}

bool OfflineAnalytics::WriteUnwritten() {
    size_t incoming = 0;
    for (const std::string& text : _unwritten) incoming += text.size() + 1;
    MakeRoom(incoming);
    FILE* file = std::fopen(_path.c_str(), "ab");
    bool written = file != nullptr;
    size_t done = 0;
    // The increment also runs after a failed line: if the third of five fails, done is 3 and the
    // erase below removes two, leaving the third at the front.
    for (; written && done < _unwritten.size(); ++done) {
        const std::string& text = _unwritten[done];
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                  std::fputc('\n', file) != EOF;
    }
    // Saved before fclose can overwrite errno. fclose flushes the buffer, so a failed write may
    // show only there.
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
