#pragma once
// OfflineAnalytics: the desktop backend of AnalyticsService. Every progression event is appended
// as one JSON line to the offline queue `analytics.jsonl` in the data folder:
//   {"event":"progression","status":"start","parts":["Game","Level_1"],"frame":12,"time":0.2}
// (`frame` and `time` as in the trace), so an uploader could send them later. A line that cannot
// be written is kept in memory and written before the next one; the failure is logged once per
// run of failures, naming the file.

#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

class OfflineAnalytics final : public AnalyticsService {
public:
    explicit OfflineAnalytics(std::string dataDir);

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

    std::string _path;
    std::vector<std::string> _unwritten;
    bool _initialized = false;
    bool _reportedFailure = false;
};

}  // namespace engine
