/*
 * Joins bursts of save requests into few writes. A changed value calls RequestDelayedSave, which
 * reaches the registered system's Save; that writes at once or, while a window is open, only sets
 * needSave. Each write starts SaveTimer, which counts the window down and writes again if a
 * request arrived meanwhile, so the cycle rests once a window passes without one.
 */
#include "save/SaveLoadSystem.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// Absorbs the rounding of summed float frame times, so that a window of 1 s closes on the frame
// by which 1 s has passed (60 frames of 1/60 s), not one frame later.
constexpr float kWindowEpsilon = 1e-5f;

}  // namespace

BL_REGISTER_COMPONENT(SaveLoadSystem, t) {
    t.Base<engine::Behaviour>();
    t.Field("saveDelay", &SaveLoadSystem::saveDelay);
    t.Operation("Save", &SaveLoadSystem::Save);
    t.Operation("SaveData", &SaveLoadSystem::SaveData);
}

engine::Ref<SaveLoadSystem> SaveLoadSystem::_instance;

void RequestDelayedSave() {
    if (SaveLoadSystem* system = SaveLoadSystem::Instance()) system->Save();
}

void SaveLoadSystem::Awake() {
    if (!_instance) _instance = this;
    _data = Load();
}

std::unique_ptr<SaveLoadData> SaveLoadSystem::Load() {
    const std::string text = engine::PrefsStore::Current().GetString(DataKey, "");
    auto data = std::make_unique<SaveLoadData>();
    if (text.empty()) return data;
    const SaveLoadData::ReadReport report = data->ApplyJson(text);
    if (report.unparseable) {
        KeepUnreadable(text, "cannot be parsed (" + report.parseError + ")");
        return std::make_unique<SaveLoadData>();
    }
    if (!report.Clean()) {
        std::string why;
        for (const auto& wrong : report.wrongKinds) why += (why.empty() ? "" : "; ") + wrong;
        KeepUnreadable(text, "has members of the wrong kind, kept at their fresh values: " + why);
    }
    return data;
}

void SaveLoadSystem::KeepUnreadable(const std::string& text, const std::string& why) {
    engine::PrefsStore& prefs = engine::PrefsStore::Current();
    std::string key = UnreadableKey;
    // Stops at a free key or one already holding this very text, so loading the same bad document
    // on every run adds no further copies.
    for (int n = 2; prefs.HasKey(key) && prefs.GetString(key, "") != text; ++n)
        key = std::string(UnreadableKey) + "." + std::to_string(n);
    prefs.SetString(key, text);
    engine::Log::Error("save: the document under \"" + std::string(DataKey) + "\" " + why +
                       "; its text is kept under \"" + key + "\"");
}

void SaveLoadSystem::Save() {
    // With a window of 1 second, requests at 0, 0.3 and 0.6 seconds give two writes: one at 0 and
    // one when the window closes.
    if (delay > 0) {
        needSave = true;
        return;
    }
    SaveData();
}

void SaveLoadSystem::SaveData() {
    // The first system is registered before its record is loaded, so save requests raised by the
    // values being applied arrive here while _data is still null and must write nothing.
    if (!_data) return;
    engine::PrefsStore::Current().SetString(DataKey, _data->ToJson());
    needSave = false;
    StartRoutine(SaveTimer());
}

engine::Routine SaveLoadSystem::SaveTimer() {
    delay = saveDelay;
    while (delay > kWindowEpsilon) {
        co_await engine::NextFrame();
        delay -= engine::Time::DeltaTime();
    }
    // The loop may leave a tiny positive remainder, which Save would take for an open window.
    delay = 0;
    if (needSave) SaveData();
}
