#pragma once
// A headless run of the bladeline executable from the boot scene with a replay, in a fresh data
// folder of its own; its trace and its stored save document are read back.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace app_e2e {

// A level run goes on a second after its replay's last input.
inline constexpr long kFramesAfterReplay = 60;

// One JSON value per non-empty line; a line that does not read fails the test.
std::vector<engine::Value> ReadJsonLines(const std::filesystem::path& p);

class ReplayRun {
public:
    // `name` makes the run's folder unique within this test process.
    explicit ReplayRun(const std::string& name);
    ~ReplayRun();

    // Plays `replay` for `frames` frames with the extra options; false (with the test failed)
    // when the executable does not end with code 0.
    bool Play(const std::filesystem::path& replay, long frames, const std::string& extra);

    const std::vector<engine::Value>& Trace() const { return _trace; }
    std::vector<engine::Value> Events(const std::string& name) const;
    // The stored GameData.Level of the save document in prefs.json; -1 when there is none.
    int StoredLevel() const;

private:
    std::filesystem::path _dir;
    std::vector<engine::Value> _trace;
};

// The last frame of a replay, -1 for an empty one.
long LastFrameOf(const std::vector<engine::Value>& replay);

}  // namespace app_e2e
