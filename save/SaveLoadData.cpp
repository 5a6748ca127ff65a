/*
 * Converts the save record to JSON text and back. Writing builds an ordered document by hand, each
 * value wrapped by Stored. Reading checks nesting, parses, then walks the sections with a Reader,
 * which applies each member of the right kind and adds a line to the shared report for each wrong
 * one. A bad member therefore costs only itself, while text that does not parse changes nothing in
 * the record.
 */
#include "save/SaveLoadData.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Value.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class T>
OrderedJson Stored(const StoredValue<T>& v) {
    // A braced pair that starts with a string becomes an object member, so 1 is stored as
    // {"Value":1}.
    return OrderedJson{{"Value", v.Value()}};
}

bool IsInt32(const Json& j) {
    // Non-negative integers parse as unsigned and must be compared as such: read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range check below.
    if (j.is_number_unsigned())
        return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    // Floats end here even when whole, so 1.0 is refused where 1 is accepted.
    return false;
}

std::string Found(const Json& j) {
    // Tested before is_number, which is also true for floats.
    if (j.is_number_float()) return "a fraction";
    if (j.is_number()) return "a number";
    const std::string type = j.type_name();
    if (type == "null") return "null";
    // Picks the article for the message: "an array" and "an object", but "a string" and "a
    // boolean".
    return (type == "array" || type == "object" ? "an " : "a ") + type;
}

// Reads one document against the record, collecting what had the wrong kind.
class Reader {
public:
    explicit Reader(SaveLoadData::ReadReport& report) : _report(report) {}

    // The member `key` of `parent` when it is an object; nullptr when it is missing or wrong.
    const Json* Record(const Json& parent, const char* key, const std::string& path) {
        auto it = parent.find(key);
        if (it == parent.end()) return nullptr;
        if (!it->is_object()) {
            Wrong(path, "an object", *it);
            return nullptr;
        }
        // The pointer leads into the parsed document and is valid only while that document lives
        // unchanged.
        return &*it;
    }

    void Read(const Json& record, const char* key, const std::string& path, StoredValue<int>& out) {
        if (const Json* v = ValueOf(record, key, path))
            IsInt32(*v) ? out.SetValue(v->get<int>()) : WrongInt(path + ".Value", *v);
    }

    void Read(const Json& record, const char* key, const std::string& path,
              StoredValue<bool>& out) {
        if (const Json* v = ValueOf(record, key, path))
            v->is_boolean() ? out.SetValue(v->get<bool>())
                            : Wrong(path + ".Value", "true or false", *v);
    }

    void Read(const Json& record, const char* key, const std::string& path,
              StoredValue<std::vector<int>>& out) {
        const Json* v = ValueOf(record, key, path);
        if (!v) return;
        if (!v->is_array()) return Wrong(path + ".Value", "an array of 32-bit integers", *v);
        std::vector<int> items;
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& item = (*v)[i];
            // One bad item rejects the whole list. Items are gathered aside, so [1,"x",3] reports
            // index 1 and the stored list keeps its former content.
            if (!IsInt32(item)) return WrongInt(path + ".Value[" + std::to_string(i) + "]", item);
            items.push_back(item.get<int>());
        }
        out.Value() = std::move(items);  // the content of the list, in place: no set
    }

private:
    // The "Value" member of the stored value `key` of `record`, or nullptr.
    const Json* ValueOf(const Json& record, const char* key, const std::string& path) {
        // A bare value is not accepted in place of the wrapper: "Level": 5 is reported at
        // Game.Level as expected an object, found a number.
        const Json* stored = Record(record, key, path);
        if (!stored) return nullptr;
        auto it = stored->find("Value");
        // A wrapper without "Value" counts as missing, not wrong, so nothing is reported.
        return it == stored->end() ? nullptr : &*it;
    }

    void Wrong(const std::string& path, const char* expected, const Json& found) {
        _report.wrongKinds.push_back(path + ": expected " + expected + ", found " + Found(found));
    }
    void WrongInt(const std::string& path, const Json& found) {
        // Tells a range problem from a kind problem: 3000000000 is reported as out of range, 2.5
        // as a fraction.
        if (found.is_number_integer())
            _report.wrongKinds.push_back(
                path + ": expected a 32-bit integer, found an integer out of range");
        else
            Wrong(path, "a 32-bit integer", found);
    }

    SaveLoadData::ReadReport& _report;
};

}  // namespace

std::string SaveLoadData::ToJson() const {
    // The ordered type keeps members as they are inserted, so the order of these statements is the
    // order in the saved text; the plain Json type would sort the names.
    OrderedJson doc;
    doc["Game"] = OrderedJson{{"Level", Stored(Game.Level)},
                              {"Coins", Stored(Game.Coins)},
                              {"TutorialShown", Stored(Game.TutorialShown)}};
    doc["Settings"] = OrderedJson{{"SoundEnabled", Stored(Settings.SoundEnabled)},
                                  {"VibrationEnabled", Stored(Settings.VibrationEnabled)}};
    OrderedJson passed = OrderedJson::array();
    for (int n : TutorialData.Passed.Value()) passed.push_back(n);
    doc["TutorialData"] = OrderedJson{{"Passed", OrderedJson{{"Value", passed}}}};
    return doc.dump();
}

SaveLoadData::ReadReport SaveLoadData::ApplyJson(const std::string& text) {
    ReadReport report;
    Json doc;
    // Runs ahead of the parser, so text rejected for its nesting is never parsed; its message is
    // reported as the parse error.
    if (std::string nesting = engine::Value::NestingError(text); !nesting.empty()) {
        report.unparseable = true;
        report.parseError = nesting;
        return report;
    }
    try {
        doc = Json::parse(text);
    } catch (const std::exception& e) {  // syntax, numbers out of range, memory
        report.unparseable = true;
        report.parseError = e.what();
        return report;
    }
    // Valid JSON with another root, such as [1], is a wrong kind and not unparseable, which makes
    // the save system treat it differently.
    if (!doc.is_object()) {
        report.wrongKinds.push_back("(the document): expected an object, found " + Found(doc));
        return report;
    }
    Reader r(report);
    // A missing or wrong section skips only its own reads; the sections after it are still
    // applied.
    if (const Json* game = r.Record(doc, "Game", "Game")) {
        r.Read(*game, "Level", "Game.Level", Game.Level);
        r.Read(*game, "Coins", "Game.Coins", Game.Coins);
        r.Read(*game, "TutorialShown", "Game.TutorialShown", Game.TutorialShown);
    }
    if (const Json* settings = r.Record(doc, "Settings", "Settings")) {
        r.Read(*settings, "SoundEnabled", "Settings.SoundEnabled", Settings.SoundEnabled);
        r.Read(*settings, "VibrationEnabled", "Settings.VibrationEnabled",
               Settings.VibrationEnabled);
    }
    if (const Json* tutorial = r.Record(doc, "TutorialData", "TutorialData"))
        r.Read(*tutorial, "Passed", "TutorialData.Passed", TutorialData.Passed);
    return report;
}
