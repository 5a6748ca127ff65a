#pragma once
// MemoryPrefsStore: a preferences store that keeps nothing on disk (tests, the default).

#include "engine/prefs/PrefsStore.h"

namespace engine {

class MemoryPrefsStore final : public PrefsStore {
public:
    // Number of times the store was asked to write itself (tests check delayed saving with it).
    int FlushCount() const { return _flushes; }
    void Flush() override {
        ++_flushes;
        PrefsStore::Flush();
    }

private:
    int _flushes = 0;
};

}  // namespace engine
