#pragma once
// SaveLoadSystem: owns the save record of a run and writes its document to the preferences
// store under "Data", at most once per save window.
//
// At creation (Awake) the first save system registers itself as Instance and loads the record:
// the document under "Data", or a fresh record when there is none. Loading never writes "Data".
// A document that cannot be parsed, or a member of the wrong kind, is logged with what and where;
// its text is kept under "Data.unreadable" (or "Data.unreadable.2", ... when that key already
// holds another text) before anything is written, and the record keeps the fresh values.
//
// Save() is the delayed request: with the window closed it writes at once (SaveData) and opens a
// window of `saveDelay` seconds of game time; requests inside the window are written together
// when it closes, and that write opens the next window. Time scale 0 holds the window open.

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "save/SaveLoadData.h"

class SaveLoadSystem : public engine::Behaviour {
public:
    static constexpr const char* DataKey = "Data";
    static constexpr const char* UnreadableKey = "Data.unreadable";

    // Designer-set: the length of the save window, seconds of game time.
    float saveDelay = 1.0f;
    // Time left in the open window; open while above 0.
    float delay = 0;
    // A save was asked for while the window was open.
    bool needSave = false;

    // The registered save system (the first created and still alive), or nullptr.
    static SaveLoadSystem* Instance() { return _instance.Get(); }
    // The record; set at creation (Awake), never replaced.
    SaveLoadData& Data() const { return *_data; }
    bool HasData() const { return _data != nullptr; }

    // The delayed save request.
    void Save();
    // Writes the document now (when there is a record) and opens a new window.
    void SaveData();

protected:
    void Awake() override;

private:
    engine::Routine SaveTimer();
    std::unique_ptr<SaveLoadData> Load();
    void KeepUnreadable(const std::string& text, const std::string& why);

    std::unique_ptr<SaveLoadData> _data;
    static engine::Ref<SaveLoadSystem> _instance;
};
