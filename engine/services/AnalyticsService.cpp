/*
 * Turns progression statuses into names and traces each progression event before passing it to the
 * backend's hook. The backend gets the original status and parts, not the traced copy.
 */
#include "engine/services/AnalyticsService.h"

#include "engine/core/Trace.h"
#include "engine/core/Value.h"

namespace engine {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum, which then reads as a start.
    return "start";
}

void AnalyticsService::Initialize() {
    DoInitialize();
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status,
                                           const std::vector<std::string>& parts) {
    Value::Array partValues;
    for (const auto& part : parts) partValues.emplace_back(part);
    Trace::Event("analytics", Value::MakeObject({{"status", ProgressionStatusName(status)},
                                                 {"parts", Value(std::move(partValues))}}));
    DoAddProgressionEvent(status, parts);
}

}  // namespace engine
