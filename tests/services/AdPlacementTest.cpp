/*
 * Checks what the ad components ask of the ad service, and when. The fixture's tests put a
 * recording ad service in place, fire the game's static events or step the world, then compare the
 * recorded call list; ad events are fed back by hand to play the SDK's part. The two tests on the
 * test network run the real services system instead and read the world's event log. The last test
 * loads ad settings from small files and counts the warnings. Since the game events and installed
 * services are static, tests clear them around their work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/AppPause.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/TestAdNetwork.h"
#include "game/GameC.h"
#include "services/AdController.h"
#include "services/AdSdkBootstrap.h"
#include "services/AdSettings.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;
using Calls = std::vector<std::string>;

namespace {

class AdPlacementTest : public testing::Test {
protected:
    // The events are static and would keep handlers from an earlier test, so they are emptied
    // before any controller can subscribe. The recorder goes in here too, ahead of the first
    // component.
    void SetUp() override {
        GameC::OnInitComplite.Clear();
        GameC::OnLevelStart.Clear();
        engine::Services::InstallAds(&ads);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is dropped while that
        // member still exists.
        engine::Services::Reset();
        GameC::OnInitComplite.Clear();
        GameC::OnLevelStart.Clear();
    }
    // The ad object of the boot scene, started.
    AdController& CreateController(const std::string& name = "Ads") {
        engine::SceneObject& o = tw.Create(name);
        auto* controller = o.AddComponent<AdController>();
        o.AddComponent<Banner>();
        o.AddComponent<RewardedVideo>();
        o.AddComponent<InterstitialVideo>();
        // One frame lets the new components start. Tests raise OnInitComplite only after this, as
        // the controller has to be listening by then.
        tw.Step();
        return *controller;
    }

    TestWorld tw{BLADELINE_CONTENT_DIR};
    engine::RecordingAds ads;
};

// Creating the controller must send nothing; the whole sequence hangs on OnInitComplite. The
// banner load comes last because it follows the init call, while the first interstitial is not
// requested until a level starts.
TEST_F(AdPlacementTest, InitStartsTheSdkInOrderWithTheConfiguredKey) {
    AdController& controller = CreateController();
    EXPECT_EQ(AdController::Instance(), &controller);
    EXPECT_EQ(controller.GetObject().GetScene(), &tw.World().Scenes().PersistentScene())
        << "the ad object is kept across scene loads";
    EXPECT_TRUE(ads.calls.empty()) << "nothing before the game's initialisation";
    GameC::OnInitComplite.Raise();
    EXPECT_EQ(ads.calls, (Calls{"set_client_side_callbacks true", "validate_integration",
                                "init 864310375", "load_banner bottom"}));
    EXPECT_NE(controller.Banner(), nullptr);
    EXPECT_NE(controller.RewardedVideo(), nullptr);
    ASSERT_NE(controller.InterstitialVideo(), nullptr);
    ads.Clear();
    GameC::OnLevelStart.Raise(4);  // the level number has no effect
    EXPECT_EQ(ads.calls, Calls{"load_interstitial"});
}

// Three pause changes are set but two calls are expected: the repeated true is not passed on a
// second time.
TEST_F(AdPlacementTest, AppPauseIsForwardedToTheSdk) {
    CreateController();
    engine::AppPause::Set(true);
    engine::AppPause::Set(true);
    engine::AppPause::Set(false);
    EXPECT_EQ(ads.calls, (Calls{"on_application_pause true", "on_application_pause false"}));
}

// Follows one video through three shows: not ready, shown with success, shown with failure. Time
// stops only when a show is really issued, and either show result starts it again, but only
// success asks for another ad.
TEST_F(AdPlacementTest, ShowInterstitialFreezesTimeUntilTheShowIsReported) {
    AdController& controller = CreateController();
    GameC::OnInitComplite.Raise();
    InterstitialVideo& video = *controller.InterstitialVideo();
    ads.Clear();

    video.ShowInterstitial();  // nothing ready: a load, time untouched
    EXPECT_EQ(ads.calls, (Calls{"is_interstitial_ready", "load_interstitial"}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // The flag is the recorder's answer to the ready query, and it stays set for the second show
    // further down.
    ads.interstitialReady = true;
    ads.Clear();
    video.ShowInterstitial();
    EXPECT_EQ(ads.calls, (Calls{"is_interstitial_ready", "show_interstitial"}));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ads.Report(engine::AdEvent::InterstitialAdOpened);
    ads.Report(engine::AdEvent::InterstitialAdClosed);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "opened and closed do not touch the time scale";
    ads.Clear();
    ads.Report(engine::AdEvent::InterstitialAdShowSucceeded);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(ads.calls, Calls{"load_interstitial"}) << "the next ad is asked for at once";

    // Freezes time again, so the 1.0 expected after the failure is a real change and not left over
    // from the success above.
    video.ShowInterstitial();
    ads.Clear();
    ads.Report(engine::AdEvent::InterstitialAdShowFailed, {4, "no interstitial is ready"});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(ads.calls.empty()) << "a failed show asks for nothing";
}

// Each failure starts its own wait in game time. At 60 frames a second 5 s is 300 frames: the
// first failure has waited 30 + 269 = 299 frames when nothing may have been sent, and the next
// step brings its retry. The second failure came 30 frames later, so it has waited 270 by then and
// needs 30 more.
TEST_F(AdPlacementTest, BannerRetriesFiveSecondsAfterEachFailure) {
    AdController& controller = CreateController();
    GameC::OnInitComplite.Raise();
    ads.Clear();
    ads.Report(engine::AdEvent::BannerAdLoadFailed, {3, "ads are off"});
    tw.Step(30);
    ads.Report(engine::AdEvent::BannerAdLoadFailed,
               {3, "ads are off"});  // two retries, each its own 5 s
    tw.Step(269);
    EXPECT_TRUE(ads.calls.empty());
    tw.Step();
    EXPECT_EQ(ads.calls, Calls{"load_banner bottom"});
    engine::Time::SetTimeScale(0);  // the second retry waits while game time stands still
    // Ten seconds of frames at scale 0 add nothing to the wait, so the count stays at one until
    // the scale is back and the last 30 frames have run.
    tw.Step(600);
    EXPECT_EQ(ads.calls.size(), 1u);
    engine::Time::SetTimeScale(1);
    tw.Step(30);
    EXPECT_EQ(ads.calls.size(), 2u);
    (void)controller;
}

// Instance() keeps the first controller, yet both subscribe to OnInitComplite, so one raise gives
// two init calls.
TEST_F(AdPlacementTest, SecondControllerStaysUnpublishedButStartsTheSdkAgain) {
    AdController& first = CreateController("Ads");
    CreateController("Ads2");
    EXPECT_EQ(AdController::Instance(), &first);
    GameC::OnInitComplite.Raise();
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "init 864310375"), 2);
}

// Needs no game event: the component runs its sequence on its own within the first step. It shows
// an interstitial without asking whether one is ready and leaves the time scale at 1, unlike
// InterstitialVideo.
TEST_F(AdPlacementTest, BootstrapStartsTheSdkWithItsOwnKeyAndUnits) {
    tw.Create("Bootstrap").AddComponent<AdSdkBootstrap>();
    tw.Step();
    EXPECT_EQ(ads.calls, (Calls{"validate_integration", "init 3c9a0b4d", "load_banner bottom",
                                "load_interstitial", "show_interstitial"}));
    EXPECT_EQ(ads.lastAdUnits,
              (std::vector<std::string>{"rewardedvideo", "interstitial", "offerwall", "banner"}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// The placement on the desktop test network with ads off: the banner retries every 5 s.
TEST(AdPlacementOnTestNetworkTest, BannerRetriesEveryFiveSecondsWhileAdsAreOff) {
    GameC::OnInitComplite.Clear();
    TestWorld tw{BLADELINE_CONTENT_DIR};
    tw.World().AddSystem<engine::ServicesSystem>(
        tw.World(), engine::ServicesConfig::Desktop("off", testing::TempDir(),
                                                    BLADELINE_CONTENT_DIR "/config/ads.json"));
    engine::SceneObject& o = tw.Create("Ads");
    o.AddComponent<AdController>();
    tw.Step();
    GameC::OnInitComplite.Raise();
    // 960 frames are 16 s, enough for the load at 903; the following one would be due at 1204,
    // beyond the end of the run.
    tw.Step(60 * 16);
    // The log holds other ad calls as well, so only the banner loads are kept, by frame.
    std::vector<int> loads;
    for (const auto& e : tw.Events("ad"))
        if (e.Find("call")->AsString() == "load_banner")
            loads.push_back(static_cast<int>(e.Find("frame")->AsInt()));
    // Requested at Init (between frames 0 and 1) and failed in frame 1; each retry comes 5 s
    // (300 frames) after its failure, which the network reports in the frame after the request.
    EXPECT_EQ(loads, (std::vector<int>{1, 301, 602, 903}));
    GameC::OnInitComplite.Clear();
}

// With the test network: a shown interstitial holds the game's time until its card is closed.
TEST(AdPlacementOnTestNetworkTest, InterstitialHoldsGameTimeWhileItsCardIsUp) {
    GameC::OnInitComplite.Clear();
    GameC::OnLevelStart.Clear();
    TestWorld tw{BLADELINE_CONTENT_DIR};
    auto& system = tw.World().AddSystem<engine::ServicesSystem>(
        tw.World(), engine::ServicesConfig::Desktop("test", testing::TempDir(),
                                                    BLADELINE_CONTENT_DIR "/config/ads.json"));
    engine::SceneObject& o = tw.Create("Ads");
    // No InterstitialVideo is added by hand; the test relies on the controller to have one by the
    // time it is used below.
    auto* controller = o.AddComponent<AdController>();
    tw.Step();
    GameC::OnInitComplite.Raise();
    GameC::OnLevelStart.Raise(1);
    // Gives the network time to finish the load that the level start asked for. The same 40 frames
    // are allowed for the next ad after the show.
    tw.Step(40);
    ASSERT_TRUE(engine::Services::Ads().IsInterstitialReady());
    controller->InterstitialVideo()->ShowInterstitial();
    const double frozenAt = engine::Time::TimeSinceStart();
    tw.Step(4 * 60);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::Time::TimeSinceStart(), frozenAt);
    system.AdNetwork()->CloseInterstitial();
    // The closing is acted on during a step, so the time scale is read only after it.
    tw.Step();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    auto scales = tw.Events("time_scale");
    // Exactly one stop and one restart in the whole run; an extra change of the scale would show
    // up here even if the final value were right.
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0].Find("value")->AsDouble(), 0.0);
    EXPECT_EQ(scales[1].Find("value")->AsDouble(), 1.0);
    tw.Step(40);
    EXPECT_TRUE(engine::Services::Ads().IsInterstitialReady())
        << "the next ad was loaded after the show";
    GameC::OnInitComplite.Clear();
    GameC::OnLevelStart.Clear();
}

}  // namespace

namespace {

// A missing file costs one warning although both keys fall back, while a file that supplies
// neither key costs one for each, 2 in all. Good keys are taken as written, without a warning.
TEST(AdSettingsTest, AMissingFileOrKeyFallsBackToTheDefaultKeysWithAWarning) {
    const std::string dir = testing::TempDir();
    const std::string noKeys = dir + "/ads-no-keys.json";
    std::ofstream(noKeys) << R"({"appKey": "", "testNetwork": {}})";
    const std::string named = dir + "/ads-named.json";
    std::ofstream(named) << R"({"appKey": "a1", "bootstrapAppKey": "b2"})";
    struct Case {
        std::string path;
        const char* appKey;
        const char* bootstrapKey;
        int warnings;
    };
    const Case cases[] = {
        {dir + "/no-such-ads.json", "864310375", "3c9a0b4d", 1},
        {noKeys, "864310375", "3c9a0b4d", 2},
        {named, "a1", "b2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh world for each case starts with an empty event log, so warnings from the case
        // before are not counted.
        TestWorld tw;
        const AdSettings settings = AdSettings::Load(c.path);
        EXPECT_EQ(settings.appKey, c.appKey);
        EXPECT_EQ(settings.bootstrapAppKey, c.bootstrapKey);
        int warnings = 0;
        for (const engine::Value& e : tw.Events("log")) {
            const engine::Value* level = e.Find("level");
            EXPECT_TRUE(level && level->AsString() == "warning") << e.ToJson();
            ++warnings;
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

}  // namespace
