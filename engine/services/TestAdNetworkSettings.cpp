/*
 * Reads the test network's settings from parsed JSON or from a file. ApplyFile parses the file and
 * hands one member to Apply, which checks each number through ReadNumber. Errors travel back as
 * text, each level adding its own prefix, and an empty string means success. The mode and seed are
 * not read from the object.
 */
#include "engine/services/TestAdNetworkSettings.h"

#include <fstream>
#include <sstream>
#include <tuple>

namespace engine {
namespace {

// Reads a number member from 0 to max when present; "" or what was wrong.
std::string ReadNumber(const Value& object, const char* name, float max, float& out) {
    const Value* v = object.Find(name);
    // A missing member is no error and leaves the current value in place.
    if (!v) return "";
    if (!v->IsNumber() || v->AsDouble() < 0 || v->AsDouble() > max)
        return std::string(name) + ": expected a number from 0 to " +
               std::to_string(static_cast<int>(max));
    out = static_cast<float>(v->AsDouble());
    return "";
}

}  // namespace

bool TestAdNetworkSettings::ParseMode(const std::string& text, Mode& mode) {
    if (text == "test") {
        mode = Mode::Test;
        return true;
    }
    if (text == "off") {
        mode = Mode::Off;
        return true;
    }
    return false;
}

std::string TestAdNetworkSettings::Apply(const Value& object) {
    if (!object.IsObject()) return "expected an object";
    // The numbers are read into a copy that replaces the settings only at the end, so a bad
    // fillRate also discards a loadSeconds already read.
    TestAdNetworkSettings next = *this;
    for (auto [name, max, field] :
         {std::tuple{"loadSeconds", 3600.0f, &next.loadSeconds},
          std::tuple{"fillRate", 1.0f, &next.fillRate},
          std::tuple{"countdownSeconds", 3600.0f, &next.countdownSeconds}}) {
        if (std::string e = ReadNumber(object, name, max, *field); !e.empty()) return e;
    }
    *this = next;
    return "";
}

std::string TestAdNetworkSettings::ApplyFile(const std::string& path, const std::string& member) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    Value root;
    std::string error;
    if (!Value::FromJson(text.str(), root, error)) return path + ": " + error;
    if (!root.IsObject()) return path + ": expected an object";
    const Value* object = root.Find(member);
    // A file without the member counts as success and leaves the settings as they were.
    if (!object) return "";
    // A fillRate of 2 under "testNetwork" gives the path, then "testNetwork.fillRate: expected a
    // number from 0 to 1".
    if (std::string e = Apply(*object); !e.empty()) return path + ": " + member + "." + e;
    return "";
}

}  // namespace engine
