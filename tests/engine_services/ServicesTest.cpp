/*
 * Checks the desktop service backends, alone or owned by a ServicesSystem: ad settings read from
 * JSON, the offline analytics queue, social start-up and gamepad haptics. A test calls the
 * backend, then reads back its state, its files or the trace events that a TestWorld collects.
 * Files go to a temporary folder made at the start of a test and removed at its end. Installed
 * services are global, so the first and last tests also look at the accessors with nothing
 * installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/DesktopSocial.h"
#include "engine/services/GamepadHaptics.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/TestAdNetwork.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::TestWorld;

namespace {

// Gives an empty list when the file cannot be opened, so check the size before indexing.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The process id keeps test processes that run side by side out of each other's folders, and the
// removal clears what an earlier run with the same id left behind.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() /
                   ("bladeline_services_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(ServicesTest, SystemInstallsItsBackendsForItsLifetime) {
    const fs::path dir = FreshDir("install");
    {
        // The inner block ends the world, and its ServicesSystem with it, so the checks after the
        // block see the state once the backends are uninstalled.
        TestWorld tw;
        auto& system = tw.World().AddSystem<engine::ServicesSystem>(
            tw.World(),
            engine::ServicesConfig::Desktop("off", dir.string(), "/nonexistent/ads.json"));
        ASSERT_NE(system.AdNetwork(), nullptr);
        EXPECT_EQ(engine::Services::InstalledAds(), system.AdNetwork());
        EXPECT_EQ(system.AdNetwork()->Settings().mode, engine::TestAdNetworkSettings::Mode::Off);
        EXPECT_NE(engine::Services::InstalledHaptics(), nullptr);
    }
    EXPECT_EQ(engine::Services::InstalledAds(), nullptr);
    EXPECT_EQ(engine::Services::InstalledAnalytics(), nullptr);
    fs::remove_all(dir);
}

TEST(ServicesTest, TestNetworkTimingsComeFromTheConfigFile) {
    const fs::path dir = FreshDir("config");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // ApplyFile reads it.
    std::ofstream(dir / "ads.json")
        << R"({"appKey":"1","testNetwork":{"loadSeconds":2,"countdownSeconds":1}})";
    std::ofstream(dir / "bad.json") << R"({"testNetwork":{"fillRate":"all"}})";
    engine::TestAdNetworkSettings s;
    EXPECT_EQ(s.ApplyFile((dir / "ads.json").string(), "testNetwork"), "");
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.0f);
    EXPECT_FLOAT_EQ(s.countdownSeconds, 1.0f);
    EXPECT_FLOAT_EQ(s.fillRate, 1.0f);
    // Applied to the same settings object, so the 2 seconds from the good file must survive the
    // rejected one. The error has to name both the file and the key.
    const std::string error = s.ApplyFile((dir / "bad.json").string(), "testNetwork");
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("fillRate"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.0f) << "a bad file changes nothing";
    fs::remove_all(dir);
}

TEST(ServicesTest, OfflineAnalyticsAppendsToTheQueueAndKeepsWhatItCannotWrite) {
    const fs::path dir = FreshDir("analytics");
    TestWorld tw;
    engine::OfflineAnalytics analytics(dir.string());
    analytics.Initialize();
    analytics.AddProgressionEvent(engine::ProgressionStatus::Start, {"Game", "Level_1"});
    analytics.AddProgressionEvent(engine::ProgressionStatus::Complete, {"Game", "Level_1"});
    auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // rfind with start position 0 can match only at the very front, so this is a prefix check that
    // leaves the fields after parts open.
    EXPECT_EQ(
        lines[0].rfind(R"({"event":"progression","status":"start","parts":["Game","Level_1"])", 0),
        0u)
        << lines[0];
    auto traced = tw.Events("analytics");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[1].Find("status")->AsString(), "complete");

    // The folder does not exist yet, so the write fails and the event is held in memory.
    engine::OfflineAnalytics unwritable((dir / "missing" / "folder").string());
    unwritable.AddProgressionEvent(engine::ProgressionStatus::Fail, {"Game", "Level_2"});
    EXPECT_EQ(unwritable.UnwrittenCount(), 1u);
    fs::create_directories(dir / "missing" / "folder");
    // The next event brings the retry: one held plus one new makes two lines, and nothing stays
    // unwritten.
    unwritable.AddProgressionEvent(engine::ProgressionStatus::Start, {"Game", "Level_2"});
    EXPECT_EQ(unwritable.UnwrittenCount(), 0u);
    EXPECT_EQ(ReadLines(dir / "missing" / "folder" / "analytics.jsonl").size(), 2u);
    fs::remove_all(dir);
}

TEST(ServicesTest, OfflineAnalyticsDropsTheOldestEventsAtItsCap) {
    const fs::path dir = FreshDir("analytics-cap");
    TestWorld tw;
    constexpr size_t kCap = 2000;
    engine::OfflineAnalytics analytics(dir.string(), kCap);
    analytics.Initialize();
    // A line takes at least 66 bytes, so 100 of them go far beyond the 2000-byte cap and old ones
    // have to leave.
    for (int level = 1; level <= 100; ++level)
        analytics.AddProgressionEvent(engine::ProgressionStatus::Start,
                                      {"Game", "Level_" + std::to_string(level)});
    EXPECT_LE(fs::file_size(dir / "analytics.jsonl"), kCap);
    const auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_GE(lines.size(), 10u) << "most of the cap is kept";
    EXPECT_NE(lines.back().find("\"Level_100\""), std::string::npos) << "the newest event stays";
    for (size_t i = 1; i < lines.size(); ++i) {  // consecutive: only the oldest were dropped
        // "Level_" is six characters long, so the number starts at +6, and stoi stops at the quote
        // after it.
        const auto level = [](const std::string& line) {
            return std::stoi(line.substr(line.find("Level_") + 6));
        };
        EXPECT_EQ(level(lines[i]), level(lines[i - 1]) + 1) << lines[i];
    }
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.tmp"));
    fs::remove_all(dir);
}

TEST(ServicesTest, SocialCompletesInitAtTheNextFrame) {
    TestWorld tw;
    engine::ServiceBackends backends;
    backends.social = std::make_unique<engine::DesktopSocial>();
    // Taken before the move; the object keeps its address when the system takes over the
    // unique_ptr.
    auto* social = static_cast<engine::DesktopSocial*>(backends.social.get());
    tw.World().AddSystem<engine::ServicesSystem>(tw.World(), std::move(backends));
    int completed = 0;
    // The callback must not run inside Init; it is the next frame that completes the start-up.
    social->Init([&] { ++completed; });
    EXPECT_FALSE(social->IsInitialized());
    EXPECT_EQ(completed, 0);
    tw.Step();
    EXPECT_TRUE(social->IsInitialized());
    EXPECT_EQ(completed, 1);
    social->ActivateApp();
    EXPECT_EQ(social->Activations(), 1);
    ASSERT_EQ(tw.Events("social").size(), 2u);
}

TEST(ServicesTest, HapticsTraceOnlyWhileSwitchedOn) {
    TestWorld tw;
    engine::GamepadHaptics haptics;  // no SDL, no controller: patterns are only traced
    haptics.Play(engine::HapticPattern::Success);
    haptics.SetEnabled(false);
    haptics.Play(engine::HapticPattern::Heavy);
    haptics.SetEnabled(true);
    haptics.Play(engine::HapticPattern::Light);
    auto traced = tw.Events("haptic");
    // Three patterns are played but two are traced: heavy falls in the switched-off stretch and is
    // not replayed afterwards.
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].Find("pattern")->AsString(), "success");
    EXPECT_EQ(traced[1].Find("pattern")->AsString(), "light");
    EXPECT_EQ(haptics.Rumbles(), 0);
    for (auto p : {engine::HapticPattern::Success, engine::HapticPattern::Failure,
                   engine::HapticPattern::Light, engine::HapticPattern::Medium,
                   engine::HapticPattern::Heavy}) {
        const auto spec = engine::GamepadHaptics::SpecFor(p);
        EXPECT_GT(spec.milliseconds, 0);
        EXPECT_LE(spec.lowFrequency, 1.0f);
    }
}

TEST(ServicesTest, UnconnectedServicesDoNothing) {
    // With nothing installed, Ads() still gives an object that can be called: the load is ignored
    // and nothing becomes ready.
    engine::Services::Reset();
    engine::Services::Ads().LoadInterstitial();
    EXPECT_FALSE(engine::Services::Ads().IsInterstitialReady());
    EXPECT_FALSE(engine::Services::InputTakenByAds());
}

}  // namespace
