/*
 * Checks the save record on its own, without a running save system: how it is written as JSON,
 * when its values raise their change event, and how stored text is read back. A record starts with
 * fresh values, ApplyJson lays the usable members of a document over them and returns a report,
 * and ToJson writes the result. Many checks therefore compare against the fresh document, which
 * shows in one go that nothing else changed. Wrong kinds cost only the value concerned, while text
 * that cannot be parsed changes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/SaveLoadData.h"
#include "save/SaveLoadSystem.h"
#include "tests/save/FreshDocument.h"

namespace {

// The comparison is on the exact text, so member order and the absence of spaces are part of the
// format. Changing either breaks this test.
TEST(SaveRecordTest, FreshRecordIsWrittenAsTheExactDocument) {
    SaveLoadData data;
    EXPECT_EQ(data.ToJson(), kFreshDocument);
    data.Game.Level.SetValue(3);
    // Value() gives access to the stored list itself, so a change made in place shows up in the
    // next ToJson without a SetValue.
    data.TutorialData.Passed.Value().push_back(5);
    EXPECT_EQ(
        data.ToJson(),
        R"({"Game":{"Level":{"Value":3},"Coins":{"Value":0},"TutorialShown":{"Value":false}},)"
        R"("Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},)"
        R"("TutorialData":{"Passed":{"Value":[5]}}})");
}

// What counts as a change depends on the type: a bool is compared by value, a list by whether it
// is the same object.
TEST(SaveRecordTest, StoredValueRaisesOnlyOnARealChange) {
    StoredValue<bool> sound(true);
    std::vector<bool> heard;
    sound.OnValueChanged.Subscribe([&](const bool& v) { heard.push_back(v); });
    sound.SetValue(true);
    EXPECT_TRUE(heard.empty());
    sound.SetValue(false);
    EXPECT_EQ(heard, std::vector<bool>{false});

    StoredValue<std::vector<int>> passed;
    int listCalls = 0;
    passed.OnValueChanged.Subscribe([&](const std::vector<int>&) { ++listCalls; });
    passed.Value().push_back(0);      // in place: not a set
    // The argument refers to the stored list itself, so there is nothing to replace and no event
    // is raised.
    passed.SetValue(passed.Value());  // the same list object
    EXPECT_EQ(listCalls, 0);
    // The content equals what is stored, [0], but it is a different object, so the event is
    // raised. Callers cannot rely on equal lists staying silent.
    passed.SetValue(std::vector<int>{0});  // another list, even with the same content
    EXPECT_EQ(listCalls, 1);
}

// A member absent from the document keeps its fresh value: level 1, sound on, no tutorials passed.
// The expected values of the shorter cases follow from that.
TEST(SaveRecordTest, ReadingAppliesPresentMembersAndIgnoresTheRest) {
    struct Case {
        const char* name;
        const char* document;
        int level;
        bool sound;
        std::vector<int> passed;
    } cases[] = {
        {"complete",
         R"({"Game":{"Level":{"Value":7},"Coins":{"Value":4},"TutorialShown":{"Value":true}},)"
         R"("Settings":{"SoundEnabled":{"Value":false},"VibrationEnabled":{"Value":false}},)"
         R"("TutorialData":{"Passed":{"Value":[0,2]}}})",
         7,
         false,
         {0, 2}},
        {"no Settings, no TutorialData", R"({"Game":{"Level":{"Value":2}}})", 2, true, {}},
        {"members in another order, extra members",
         R"({"Extra":1,"TutorialData":{"Passed":{"Value":[9]},"Other":[]},"Game":{"Coins":{"Value":1,"Type":"int"}}})",
         1,
         true,
         {9}},
        {"empty object", "{}", 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLoadData data;
        // Neither missing nor extra members count as a problem, so the report stays clean in every
        // case.
        EXPECT_TRUE(data.ApplyJson(c.document).Clean());
        EXPECT_EQ(data.Game.Level.Value(), c.level);
        EXPECT_EQ(data.Settings.SoundEnabled.Value(), c.sound);
        EXPECT_EQ(data.TutorialData.Passed.Value(), c.passed);
    }
    SaveLoadData extra;
    extra.ApplyJson(R"({"Extra":1,"Game":{"Level":{"Value":2,"Note":"x"}}})");
    EXPECT_EQ(extra.ToJson().find("Extra"), std::string::npos)
        << "extra members are gone from the next document";
}

// Each message holds the path to the offending value, what was expected there and what was found.
// The texts are compared whole, so rewording one means changing this table.
TEST(SaveRecordTest, WrongKindsKeepFreshValuesAndNameTheirPath) {
    struct Case {
        const char* document;
        const char* path;
    } cases[] = {
        {R"({"Game":{"Level":{"Value":"5"}}})",
         "Game.Level.Value: expected a 32-bit integer, found a string"},
        {R"({"Game":{"Level":{"Value":2.5}}})",
         "Game.Level.Value: expected a 32-bit integer, found a fraction"},
        {R"({"Game":{"Level":{"Value":4294967296}}})",
         "Game.Level.Value: expected a 32-bit integer, found an integer out of range"},
        {R"({"Game":{"Level":null}})", "Game.Level: expected an object, found null"},
        {R"({"Settings":[true]})", "Settings: expected an object, found an array"},
        {R"({"Settings":{"SoundEnabled":{"Value":0}}})",
         "Settings.SoundEnabled.Value: expected true or false, found a number"},
        {R"({"TutorialData":{"Passed":{"Value":[1,"2"]}}})",
         "TutorialData.Passed.Value[1]: expected a 32-bit integer, found a string"},
        {R"([1,2])", "(the document): expected an object, found an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        SaveLoadData data;
        const auto report = data.ApplyJson(c.document);
        // The text is valid JSON with a wrong kind in it, which is reported separately from text
        // that cannot be parsed.
        EXPECT_FALSE(report.unparseable);
        ASSERT_EQ(report.wrongKinds.size(), 1u);
        EXPECT_EQ(report.wrongKinds[0], c.path);
        // The document must be entirely fresh. For [1,"2"] this means the list is dropped as a
        // whole; the valid 1 before the bad element is not kept.
        EXPECT_EQ(data.ToJson(), kFreshDocument);
    }
    SaveLoadData data;
    // Only Coins has the wrong kind, so Level still becomes 6 and the report has a single entry.
    const auto report = data.ApplyJson(R"({"Game":{"Level":{"Value":6},"Coins":{"Value":true}}})");
    EXPECT_EQ(data.Game.Level.Value(), 6) << "the right members still apply";
    EXPECT_EQ(report.wrongKinds.size(), 1u);
}

TEST(SaveRecordTest, UnparseableTextAppliesNothing) {
    // The first text lacks a closing brace. The second holds a number beyond the range of a
    // double. The third is balanced and fails only through its 15000 nested arrays, which must end
    // in a report and not in a stack overflow.
    const std::string cases[] = {
        R"({"Game":{"Level":{"Value":3}})",
        R"({"Game":{"Level":{"Value":1e400}}})",
        R"({"Game":{"Level":{"Value":3}},"x":)" + std::string(15000, '[') +
            std::string(15000, ']') + "}",
    };
    for (const std::string& text : cases) {
        // Cut to 50 characters, because the nested case would otherwise print 30000 brackets on a
        // failure.
        SCOPED_TRACE(text.substr(0, 50));
        SaveLoadData data;
        const auto report = data.ApplyJson(text);
        EXPECT_TRUE(report.unparseable);
        EXPECT_FALSE(report.parseError.empty());
        // In the first and last text a valid Level of 3 comes before the fault, yet the level
        // stays 1: nothing is applied until the whole text has parsed.
        EXPECT_EQ(data.Game.Level.Value(), 1);
    }
}

}  // namespace
