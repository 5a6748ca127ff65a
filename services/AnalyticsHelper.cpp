/*
 * Turns level starts and ends into progression events. StartLevel opens an attempt by setting a
 * static flag; CompleteLevel and FailLevel close it, and do nothing while none is open. The
 * level's name is built from the stored counter at each report, so a failed level keeps its name
 * for the next attempt and a completed one moves on.
 */
#include "services/AnalyticsHelper.h"

#include "engine/core/Color.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "engine/services/SocialService.h"
#include "engine/ui/LogWindow.h"

namespace {

constexpr const char* kGamePart = "Game";
constexpr const char* kCategory = "Analytics";
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

void SendProgression(engine::ProgressionStatus status, const std::string& levelName) {
    engine::Services::Analytics().AddProgressionEvent(status, {kGamePart, levelName});
}

}  // namespace

bool AnalyticsHelper::_levelWasStarted = false;

int AnalyticsHelper::GetCurrentLevelIndex() {
    return engine::PrefsStore::Current().GetInt(LevelKey, 1);
}

std::string AnalyticsHelper::GetCurrentLevelName() {
    return "Level_" + std::to_string(GetCurrentLevelIndex());
}

void AnalyticsHelper::IncrementLevel() {
    engine::PrefsStore& prefs = engine::PrefsStore::Current();
    // With nothing stored the current index is 1, so the first completion writes 2.
    prefs.SetInt(LevelKey, GetCurrentLevelIndex() + 1);
    prefs.Save();
}

void AnalyticsHelper::Echo(const std::string& title, const std::string& text) {
    engine::ui::LogWindow::Write(title, text, kCategory, kGreen);
}

void AnalyticsHelper::Init() {
    engine::Services::Analytics().Initialize();
    engine::SocialService& social = engine::Services::Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        // Activation waits for the callback, because the service is not initialised yet on this
        // path.
        social.Init([] { engine::Services::Social().ActivateApp(); });
    }
    Echo("Init", "");
}

void AnalyticsHelper::StartLevel() {
    _levelWasStarted = true;
    const std::string name = GetCurrentLevelName();
    Echo("StartLevel", name);
    SendProgression(engine::ProgressionStatus::Start, name);
}

void AnalyticsHelper::CompleteLevel() {
    if (!_levelWasStarted) return;
    // Read before IncrementLevel so that the completion carries the name of its start: with 3
    // stored, Level_3 is reported and 4 is saved.
    const std::string name = GetCurrentLevelName();
    Echo("CompleteLevel", name);
    SendProgression(engine::ProgressionStatus::Complete, name);
    IncrementLevel();
    _levelWasStarted = false;
}

void AnalyticsHelper::FailLevel() {
    if (!_levelWasStarted) return;
    const std::string name = GetCurrentLevelName();
    Echo("FailLevel", name);
    SendProgression(engine::ProgressionStatus::Fail, name);
    _levelWasStarted = false;
}
