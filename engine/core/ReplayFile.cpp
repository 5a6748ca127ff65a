/*
 * Turns recorded input lines into events grouped by frame, and writes live events back in the same
 * form. Load and the text overload of Parse both end in the stream overload, which takes one line
 * at a time from ReadLine, skips blanks and comments, and hands the parsed JSON to ParseEvent.
 * Reading stops at the first bad line with an error that names the label and line number. ToLine
 * is the reverse direction, and ReplayRecorder::Record uses it to append one line per event.
 */
#include "engine/core/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/core.h>

namespace engine {
namespace {

// Returns an empty string on success, otherwise the words that complete "expected ..." in Parse's
// error. The keys are tried in the order pointer, key, invoke, and the first one present decides
// the type: a line with both "pointer" and "key" is read as a pointer event and its key is
// ignored.
std::string ParseEvent(const Value& line, int64_t& frame, InputEvent& out) {
    if (!line.IsObject()) return "a JSON object";
    const Value* f = line.Find("frame");
    // Both ends are allowed: 0 and kMaxFrame (24 * 60 * 60 * 60 = 5184000) pass, 5184001 is
    // refused.
    if (!f || !f->IsInt() || f->AsInt() < 0 || f->AsInt() > ReplayFile::kMaxFrame)
        return fmt::format("\"frame\": a frame number from 0 to {}", ReplayFile::kMaxFrame);
    frame = f->AsInt();
    if (const Value* pointer = line.Find("pointer")) {
        if (!pointer->IsString()) return "\"pointer\": \"down\", \"move\" or \"up\"";
        const std::string& p = pointer->AsString();
        if (p == "down")
            out.type = InputEvent::Type::PointerDown;
        else if (p == "move")
            out.type = InputEvent::Type::PointerMove;
        else if (p == "up")
            out.type = InputEvent::Type::PointerUp;
        else
            return "\"pointer\": \"down\", \"move\" or \"up\"";
        const Value* x = line.Find("x");
        const Value* y = line.Find("y");
        // Finite as the float the event keeps, not only as the double read.
        if (!x || !x->IsNumber() || !y || !y->IsNumber() ||
            !std::isfinite(static_cast<float>(x->AsDouble())) ||
            !std::isfinite(static_cast<float>(y->AsDouble())))
            return "\"x\" and \"y\": the pointer's position in window pixels";
        out.x = static_cast<float>(x->AsDouble());
        out.y = static_cast<float>(y->AsDouble());
        // Optional: without it the event keeps the finger that InputEvent starts with. ToLine
        // counts on this when it leaves out finger 0.
        if (const Value* finger = line.Find("finger")) {
            if (!finger->IsInt() || finger->AsInt() < 0 || finger->AsInt() > 9)
                return "\"finger\": 0 to 9";
            out.finger = static_cast<int>(finger->AsInt());
        }
        return "";
    }
    if (const Value* key = line.Find("key")) {
        if (!key->IsString() || key->AsString().empty()) return "\"key\": a key name";
        const Value* state = line.Find("state");
        if (!state || !state->IsString() ||
            (state->AsString() != "down" && state->AsString() != "up"))
            return "\"state\": \"down\" or \"up\"";
        out.type =
            state->AsString() == "down" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        out.key = key->AsString();
        return "";
    }
    if (const Value* invoke = line.Find("invoke")) {
        if (!invoke->IsObject()) return "\"invoke\": {\"component\", \"operation\", \"args\"}";
        out.type = InputEvent::Type::Invoke;
        // The object is kept whole. Only its being an object is checked here, so a wrong component
        // or operation name passes the parser.
        out.invoke = *invoke;
        return "";
    }
    return "one of \"pointer\", \"key\" or \"invoke\"";
}

// Reads up to the next newline; a line longer than the limit stops one byte past it (and is then
// refused), so a runaway line is never held whole.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    if (!in.good()) return false;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Setting eofbit makes the next call return false at the good() test. A last line
            // without a newline is still delivered now, while text that ends in a newline gives no
            // extra empty line.
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
        // Stops with 65537 bytes held when the limit is 65536, so the caller can tell a line that
        // is too long from one of exactly the limit, which is accepted.
        if (line.size() > ReplayFile::kMaxLineBytes) return true;
    }
}

}  // namespace

bool ReplayFile::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    return Parse(in, path, error);
}

bool ReplayFile::Parse(const std::string& text, const std::string& label, std::string& error) {
    std::istringstream in(text);
    return Parse(in, label, error);
}

bool ReplayFile::Parse(std::istream& in, const std::string& label, std::string& error) {
    // Earlier contents go first, even if the new input then fails. After a failure the events read
    // before the bad line remain, so callers must look at the result.
    _events.clear();
    std::string line;
    int lineNumber = 0;
    while (ReadLine(in, line)) {
        // Counts skipped lines too, so the number in an error matches what a text editor shows.
        ++lineNumber;
        if (line.size() > kMaxLineBytes) {
            error = fmt::format("{}:{}: expected a line of at most {} bytes", label, lineNumber,
                                kMaxLineBytes);
            return false;
        }
        const size_t start = line.find_first_not_of(" \t\r");
        // Comments may be indented. The carriage return is in the set so that a blank line ending
        // in CR LF also counts as blank.
        if (start == std::string::npos || line.compare(start, 2, "//") == 0) continue;
        Value value;
        std::string parseError;
        if (!Value::FromJson(line, value, parseError)) {
            error =
                fmt::format("{}:{}: expected a JSON object ({})", label, lineNumber, parseError);
            return false;
        }
        int64_t frame = 0;
        // A fresh event for each line, so no field carries over from the line before.
        InputEvent event;
        if (std::string e = ParseEvent(value, frame, event); !e.empty()) {
            error = fmt::format("{}:{}: expected {}", label, lineNumber, e);
            return false;
        }
        // The map sorts the frames, so lines may come in any frame order: frame 9 followed by
        // frame 3 is fine. Within a frame, push_back keeps file order.
        _events[frame].push_back(std::move(event));
    }
    return true;
}

const std::vector<InputEvent>& ReplayFile::EventsFor(int64_t frame) const {
    // A static empty list lets the function return a reference for frames without events. Using
    // find rather than operator[] keeps lookups from adding empty frames, which would change
    // LastFrame.
    static const std::vector<InputEvent> kNone;
    auto it = _events.find(frame);
    return it == _events.end() ? kNone : it->second;
}

size_t ReplayFile::EventCount() const {
    size_t n = 0;
    for (const auto& [frame, events] : _events) n += events.size();
    return n;
}

// Must stay in step with ParseEvent: a key or state word changed here has to be changed there too,
// or recordings can no longer be read back.
std::string ReplayFile::ToLine(int64_t frame, const InputEvent& e) {
    Value line = Value::MakeObject({{"frame", frame}});
    switch (e.type) {
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerMove:
        case InputEvent::Type::PointerUp:
            line.Set("pointer", e.type == InputEvent::Type::PointerDown   ? "down"
                                : e.type == InputEvent::Type::PointerMove ? "move"
                                                                          : "up");
            line.Set("x", e.x);
            line.Set("y", e.y);
            if (e.finger != 0) line.Set("finger", e.finger);
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
            line.Set("key", e.key);
            line.Set("state", e.type == InputEvent::Type::KeyDown ? "down" : "up");
            break;
        case InputEvent::Type::Invoke:
            line.Set("invoke", e.invoke);
            break;
    }
    return line.ToJson();
}

ReplayRecorder::~ReplayRecorder() {
    Close();
}

bool ReplayRecorder::Open(const std::string& path) {
    Close();
    // Mode "w" empties an existing file, so opening the same path again starts the recording over.
    _file = std::fopen(path.c_str(), "w");
    return _file != nullptr;
}

void ReplayRecorder::Record(int64_t frame, const InputEvent& event) {
    if (!_file) return;
    const std::string line = ReplayFile::ToLine(frame, event);
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fputc('\n', _file);
    // Flushed after each event so that a crash of the program loses none of the lines already
    // recorded.
    std::fflush(_file);
}

void ReplayRecorder::Close() {
    if (_file) std::fclose(_file);
    // Cleared so that a second Close, such as the destructor's after an explicit one, does nothing
    // and Record ignores later events.
    _file = nullptr;
}

}  // namespace engine
