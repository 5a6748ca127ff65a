#pragma once
// OfflineAnalytics: the desktop backend of AnalyticsService. Every progression event is appended
// as one JSON line to the offline queue `analytics.jsonl` in the data folder:
//   {"event":"progression","status":"start","parts":["Game","Level_1"],"frame":12,"time":0.2}
// (`frame` and `time` as in the trace), so an uploader could send them later. A line that cannot
// be written is kept in memory and written before the next one; the failure is logged once per
// run of failures, naming the file.
//
// The queue is bounded: when an append would take the file past kMaxQueueBytes, the oldest lines
// are dropped (the file is rewritten with the newest ones, down to three quarters of the cap).
// At most kMaxUnwrittenLines wait in memory; older ones are dropped first.

#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

class OfflineAnalytics final : public AnalyticsService {
public:
    static constexpr size_t kMaxQueueBytes = 1024 * 1024;
    static constexpr size_t kMaxUnwrittenLines = 1000;

    explicit OfflineAnalytics(std::string dataDir, size_t maxQueueBytes = kMaxQueueBytes);

    const std::string& QueuePath() const { return _path; }
    bool Initialized() const { return _initialized; }
    // Lines not yet written because the file could not be opened.
    size_t UnwrittenCount() const { return _unwritten.size(); }

protected:
    void DoInitialize() override { _initialized = true; }
    void DoAddProgressionEvent(ProgressionStatus status,
                               const std::vector<std::string>& parts) override;

private:
    bool WriteUnwritten();
    // Drops the oldest lines of the file so that `incoming` more bytes fit under the cap.
    void MakeRoom(size_t incoming);

    std::string _path;
    size_t _maxQueueBytes;
    std::vector<std::string> _unwritten;
    bool _initialized = false;
    bool _reportedFailure = false;
};

}  // namespace engine
