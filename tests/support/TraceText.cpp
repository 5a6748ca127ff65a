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
    std::vector<engine::Value> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        engine::Value v;
        std::string error;
        if (!engine::Value::FromJson(line, v, error)) continue;
        const engine::Value* event = v.Find("event");
        if (name.empty() || (event && event->IsString() && event->AsString() == name))
            out.push_back(v);
    }
    return out;
}

}  // namespace test_support
