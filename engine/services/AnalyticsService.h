#pragma once
// AnalyticsService: the analytics SDK: level-progression events (a status and its parts).
//
// Every progression event is written to the trace as `analytics` {"status", "parts"} and then
// handed to the backend. Main thread only; calls are fire-and-forget.

#include <string>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
// "start", "complete" or "fail".
const char* ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void Initialize();
    // `parts` name what progressed, outermost first ("Game", "Level_3").
    void AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& parts);

protected:
    virtual void DoInitialize() {}
    virtual void DoAddProgressionEvent(ProgressionStatus status,
                                       const std::vector<std::string>& parts) {}
};

}  // namespace engine
