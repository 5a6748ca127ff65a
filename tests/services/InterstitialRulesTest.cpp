// The interstitial rules as read from an ads.json: good values, and bad ones named with their
// file and member while the default stands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/InterstitialRules.h"

// Each case rewrites the same file, loads it and compares both the rules and the errors logged
// meanwhile. A bad member costs only itself: with everyLevels 2 and minSeconds -1 the 2 is kept
// and minSeconds stays 0.
TEST(InterstitialRulesTest, ReadsTheRulesAndNamesEveryBadMember) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bladeline-ads-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    struct Case {
        const char* file;
        InterstitialRules expected;
        const char* error;  // part of the one error logged, "" for none
    } cases[] = {
        {R"({"appKey": "k"})", {}, ""},
        {R"({"interstitial": {"everyLevels": 3, "skipFirstLevels": 2, "minSeconds": 45.5}})",
         {3, 2, 45.5},
         ""},
        {R"({"interstitial": {"everyLevels": 0}})", {}, "/interstitial/everyLevels"},
        {R"({"interstitial": {"skipFirstLevels": "two"}})", {}, "/interstitial/skipFirstLevels"},
        {R"({"interstitial": {"everyLevels": 2, "minSeconds": -1}})",
         {2, 0, 0},
         "/interstitial/minSeconds"},
        {R"({"interstitial": [1, 2]})", {}, "/interstitial: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The stream is a temporary, closed at the end of this statement, so Load sees the
        // complete text.
        std::ofstream(path) << c.file;
        std::vector<std::string> errors;
        const int listener =
            engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
                if (level == engine::LogLevel::Error) errors.push_back(text);
            });
        const InterstitialRules rules = InterstitialRules::Load(path);
        // The listener holds a reference to this pass's error list, so it has to go before the
        // list does.
        engine::Log::RemoveListener(listener);
        EXPECT_EQ(rules, c.expected);
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path + ": " + c.error), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    std::filesystem::remove(path);
}
