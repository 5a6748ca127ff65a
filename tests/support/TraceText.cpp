/*
 * Turns trace text into parsed events: the text overload cuts the string into lines, and the line
 * overload parses each as JSON and filters by event name.
 */
#include "tests/support/TraceText.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<engine::Value> TraceEvents(const std::string& trace, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream text(trace);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return TraceEvents(lines, name);
}

std::vector<engine::Value> TraceEvents(const std::vector<std::string>& lines,
                                       const std::string& name) {
    std::vector<engine::Value> out;
    for (const std::string& line : lines) {
        engine::Value v;
        std::string error;
        if (!engine::Value::FromJson(line, v, error)) continue;
        const engine::Value* event = v.Find("event");
        // With a name given, the line needs a string "event" field equal to it; with an empty
        // name, a line that parses is kept even without that field.
        if (name.empty() || (event && event->IsString() && event->AsString() == name))
            out.push_back(v);
    }
    return out;
}

}  // namespace test_support
