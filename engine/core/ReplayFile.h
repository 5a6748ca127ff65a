#pragma once
// Replay files: JSON Lines, one input event per line, each with the frame it applies to:
//   {"frame":N,"pointer":"down"|"move"|"up","x":X,"y":Y}          window pixels
//   {"frame":N,"pointer":"down","x":X,"y":Y,"finger":F}           a touch other than the first
//   {"frame":N,"key":"w","state":"down"|"up"}
//   {"frame":N,"invoke":{"component":"Type","operation":"Name","args":[...],"object":"A/B"}}
// Frames count from 0; the events of frame N apply at its start, in file order.
// Blank lines and lines starting with // are ignored. A line longer than kMaxLineBytes, or a
// frame beyond kMaxFrame, is an error.

#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/InputEvent.h"

namespace engine {

class ReplayFile {
public:
    // The longest run a replay may reach: 24 hours at 60 frames a second.
    static constexpr int64_t kMaxFrame = 24 * 60 * 60 * 60;
    // Far longer than any event line, short enough to refuse a runaway one before reading it.
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    // Reads a whole file; on error returns false with "FILE:LINE: what was expected".
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& label, std::string& error);
    bool Parse(std::istream& in, const std::string& label, std::string& error);

    // The events of one frame, in file order (empty when there are none).
    const std::vector<InputEvent>& EventsFor(int64_t frame) const;
    // The last frame that has an event; -1 for an empty replay.
    int64_t LastFrame() const { return _events.empty() ? -1 : _events.rbegin()->first; }
    size_t EventCount() const;
    // Every event by frame, in frame order.
    const std::map<int64_t, std::vector<InputEvent>>& AllEvents() const { return _events; }

    static std::string ToLine(int64_t frame, const InputEvent& event);

private:
    std::map<int64_t, std::vector<InputEvent>> _events;
};

// Writes live input in the replay format as it happens.
class ReplayRecorder {
public:
    ~ReplayRecorder();
    bool Open(const std::string& path);
    bool IsOpen() const { return _file != nullptr; }
    void Record(int64_t frame, const InputEvent& event);
    void Close();

private:
    FILE* _file = nullptr;
};

}  // namespace engine
