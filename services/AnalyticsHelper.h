#pragma once
// AnalyticsHelper: reports level progression to the analytics service (start, complete, fail,
// with the parts "Game" and "Level_{n}"), starts the social service, and echoes each report to
// the in-game log window (title, text, category "Analytics", green).
//
// The level number n is a counter of its own under "AH_GA_Level" in the preferences store (1 when
// absent), independent of the save record: it moves on only when a started level is completed,
// and the store is written to disk at once then. Complete and Fail report only after a Start of
// this process, and at most once per Start.

#include <string>

class AnalyticsHelper {
public:
    static constexpr const char* LevelKey = "AH_GA_Level";

    static void Init();
    static void StartLevel();
    static void CompleteLevel();
    static void FailLevel();

    static bool LevelWasStarted() { return _levelWasStarted; }

private:
    static int GetCurrentLevelIndex();
    static std::string GetCurrentLevelName();
    static void IncrementLevel();
    static void Echo(const std::string& title, const std::string& text);

    static bool _levelWasStarted;
};
