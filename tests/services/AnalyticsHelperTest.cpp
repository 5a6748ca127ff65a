/*
 * Checks how the level analytics turn start, fail and complete calls into progression events, a
 * stored level counter and lines in the log window. AnalyticsHelper is static and remembers
 * whether a level is running, so the fixture brings it back to idle before each test. Recorders
 * stand in for the analytics and social services, while the counter lives in the test world's
 * preferences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "services/AnalyticsHelper.h"
#include "tests/support/TestWorld.h"

using engine::ProgressionStatus;
using testing_support::TestWorld;

namespace {

class AnalyticsHelperTest : public testing::Test {
protected:
    void SetUp() override {
        // The recorders must be in place before FailLevel, which sends an event if an earlier test
        // left a level running. That event is then thrown away, so each test starts with an empty
        // list.
        engine::Services::Install(nullptr, &analytics, &social, nullptr);
        AnalyticsHelper::FailLevel();  // back to Idle whatever an earlier test left
        analytics.events.clear();
    }
    void TearDown() override { engine::Services::Reset(); }

    // "start Level_1", "complete Level_1", ...
    std::vector<std::string> Sent() const {
        // Flattens each event to "status level" so a whole sequence can be compared at once, and
        // checks on the way that its first part is "Game".
        std::vector<std::string> out;
        for (const auto& e : analytics.events) {
            EXPECT_EQ(e.parts.size(), 2u);
            EXPECT_EQ(e.parts[0], "Game");
            out.push_back(std::string(engine::ProgressionStatusName(e.status)) + " " + e.parts[1]);
        }
        return out;
    }

    TestWorld tw;
    engine::RecordingAnalytics analytics;
    engine::RecordingSocial social;
};

using Strings = std::vector<std::string>;

// With nothing stored the counter reads as 1. Failing leaves it there, so the retry is Level_1
// again; the first completion raises it to 2, and the repeated one neither sends nor counts, or
// the last start would be Level_3.
TEST_F(AnalyticsHelperTest, CounterMovesOnlyOnCompletion) {
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::FailLevel();
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::CompleteLevel();  // the win state's second call: ignored
    AnalyticsHelper::StartLevel();
    EXPECT_EQ(Sent(), (Strings{"start Level_1", "fail Level_1", "start Level_1", "complete Level_1",
                               "start Level_2"}));
    EXPECT_EQ(tw.Prefs().GetInt(AnalyticsHelper::LevelKey, 0), 2);
    EXPECT_GE(tw.Prefs().FlushCount(), 1) << "the counter is written to disk at once";
}

// From idle, both ends must leave the store untouched too: the key is not even created.
TEST_F(AnalyticsHelperTest, EndsWithoutAStartSendNothing) {
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::FailLevel();
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_FALSE(tw.Prefs().HasKey(AnalyticsHelper::LevelKey));
}

TEST_F(AnalyticsHelperTest, CounterIsReadFromTheStoreAndEchoedToTheLogWindow) {
    tw.Prefs().SetInt(AnalyticsHelper::LevelKey, 7);
    AnalyticsHelper::StartLevel();
    EXPECT_EQ(Sent(), Strings{"start Level_7"});
    auto lines = tw.Events("log_line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Find("title")->AsString(), "StartLevel");
    EXPECT_EQ(lines[0].Find("text")->AsString(), "Level_7");
    EXPECT_EQ(lines[0].Find("category")->AsString(), "Analytics");
}

TEST_F(AnalyticsHelperTest, EveryCallEchoesItsTitleAndTextToTheLogWindow) {
    // Lines already logged by SetUp are counted here and cut off below, leaving those of this test
    // alone.
    const size_t before = tw.Events("log_line").size();  // the fixture's reset may echo
    AnalyticsHelper::Init();
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::FailLevel();
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::CompleteLevel();  // no start: no line
    // Six calls but five lines, as the second completion has no running level.
    const std::pair<const char*, const char*> expected[] = {
        {"Init", ""},
        {"StartLevel", "Level_1"},
        {"FailLevel", "Level_1"},
        {"StartLevel", "Level_1"},
        {"CompleteLevel", "Level_1"},
    };
    auto lines = tw.Events("log_line");
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].Find("title")->AsString(), expected[i].first);
        EXPECT_EQ(lines[i].Find("text")->AsString(), expected[i].second);
        EXPECT_EQ(lines[i].Find("category")->AsString(), "Analytics");
    }
}

// Activation has to wait for the social SDK to report that it is ready. The first Init therefore
// records "init" alone until CompleteInit runs; a later one skips straight to activation.
TEST_F(AnalyticsHelperTest, InitStartsTheSdksAndActivatesTheApp) {
    AnalyticsHelper::Init();
    EXPECT_EQ(analytics.initializeCount, 1);
    EXPECT_EQ(social.calls, std::vector<std::string>{"init"});
    social.CompleteInit();
    EXPECT_EQ(social.calls, (std::vector<std::string>{"init", "activate_app"}));
    AnalyticsHelper::Init();  // already initialised: activation at once
    EXPECT_EQ(social.calls, (std::vector<std::string>{"init", "activate_app", "activate_app"}));
}

}  // namespace
