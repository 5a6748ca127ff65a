/*
 * Drives the simulated ad network frame by frame and compares the events it raises, kept as short
 * strings in order, with an expected list. NetworkWorld hands the network to a ServicesSystem and
 * subscribes to its events; a load only asks, and its answer arrives in a later Step. An
 * interstitial passes through Init, load, ready, show, countdown and close, and ReadyInterstitial
 * brings it to the ready stage. The card's timing is also tested without a world, on times passed
 * in by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/TestAdNetwork.h"
#include "tests/support/TestWorld.h"

using engine::AdEvent;
using engine::InputEvent;
using engine::TestAdNetwork;
using engine::TestAdNetworkSettings;
using testing_support::TestWorld;

namespace {

// A world with the test ad network pumped by the services system; records the events it raises.
struct NetworkWorld {
    // The input system, when asked for, goes in before the services system. The callbacks capture
    // this, so a NetworkWorld must stay where it was built.
    explicit NetworkWorld(TestAdNetworkSettings settings = {}, bool withInputSystem = false) {
        if (withInputSystem) tw.World().AddSystem<engine::InputSystem>(tw.World());
        engine::ServiceBackends backends;
        backends.ads = std::make_unique<TestAdNetwork>(settings);
        // Read before the move, because the services system owns the network from then on; the
        // pointer is good only as long as tw keeps that system.
        network = static_cast<TestAdNetwork*>(backends.ads.get());
        tw.World().AddSystem<engine::ServicesSystem>(tw.World(), std::move(backends));
        auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        // Puts the error code after the name, so a load without fill is recorded as "load_failed
        // 2".
        auto recordError = [this](const char* name) {
            return [this, name](const engine::AdError& e) {
                events.push_back(std::string(name) + " " + std::to_string(e.code));
            };
        };
        network->OnBannerAdLoaded.Subscribe(record("banner_loaded"));
        network->OnBannerAdLoadFailed.Subscribe(recordError("banner_load_failed"));
        network->OnBannerAdClicked.Subscribe(record("banner_clicked"));
        network->OnInterstitialAdReady.Subscribe(record("ready"));
        network->OnInterstitialAdLoadFailed.Subscribe(recordError("load_failed"));
        network->OnInterstitialAdOpened.Subscribe(record("opened"));
        network->OnInterstitialAdClicked.Subscribe(record("clicked"));
        network->OnInterstitialAdShowSucceeded.Subscribe(record("show_succeeded"));
        network->OnInterstitialAdShowFailed.Subscribe(recordError("show_failed"));
        network->OnInterstitialAdClosed.Subscribe(record("closed"));
    }
    // Steps until an event arrives (at most `limit` frames); the frames stepped.
    int StepUntilEvent(int limit = 600) {
        // Waits on the number of events, so those already recorded do not end the wait. A result
        // equal to the limit can mean that nothing came.
        const size_t before = events.size();
        int frames = 0;
        while (events.size() == before && frames < limit) {
            tw.Step();
            ++frames;
        }
        return frames;
    }
    // Clearing the list drops "ready", so later expectations begin with the show.
    void ReadyInterstitial() {
        network->Init("key");
        network->LoadInterstitial();
        StepUntilEvent();
        events.clear();
    }
    InputEvent Pointer(InputEvent::Type type, float x, float y) {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        return e;
    }
    void Press(float x, float y) {
        tw.Step(1, {Pointer(InputEvent::Type::PointerDown, x, y),
                    Pointer(InputEvent::Type::PointerUp, x, y)});
    }
    // Aims at the centre of the button as the card lays it out now, so no view size is assumed.
    void PressClose() {
        const engine::PixelRect r = network->Card().CloseButton();
        Press(r.x + r.width / 2, r.y + r.height / 2);
    }

    TestWorld tw;
    TestAdNetwork* network = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(TestAdNetworkTest, LoadsAnswerAfterTheLoadTimeInUnscaledTime) {
    // The frames are the load time times 60, so 0.5 s gives 30 whether the scale is 1 or 0. A load
    // time of 0 still takes one frame, because the answer waits for the next step.
    struct Case {
        float loadSeconds;
        float timeScale;
        int frames;  // at 1/60 s
    } cases[] = {{0.5f, 1, 30}, {0.5f, 0, 30}, {0.0f, 1, 1}, {1.0f, 1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "load " << c.loadSeconds << " scale " << c.timeScale);
        TestAdNetworkSettings settings;
        settings.loadSeconds = c.loadSeconds;
        NetworkWorld w(settings);
        w.network->Init("key");
        engine::Time::SetTimeScale(c.timeScale);
        w.network->LoadInterstitial();
        EXPECT_TRUE(w.events.empty()) << "never inside the call";
        EXPECT_EQ(w.StepUntilEvent(), c.frames);
        EXPECT_EQ(w.events, Events{"ready"});
        EXPECT_TRUE(w.network->IsInterstitialReady());
    }
}

TEST(TestAdNetworkTest, FailuresOfLoadsAndShows) {
    {
        SCOPED_TRACE("a load before Init fails");
        NetworkWorld w;
        w.network->LoadBanner({});
        w.network->LoadInterstitial();
        w.tw.Step();
        // The outer parentheses keep the comma between the strings from splitting the macro's
        // arguments; lists of one string do without them.
        EXPECT_EQ(w.events, (Events{"banner_load_failed 1", "load_failed 1"}));
    }
    {
        SCOPED_TRACE("off: nothing ever loads");
        TestAdNetworkSettings settings;
        settings.mode = TestAdNetworkSettings::Mode::Off;
        NetworkWorld w(settings);
        w.network->Init("key");
        w.network->LoadBanner({});
        w.network->LoadInterstitial();
        w.tw.Step(120);
        EXPECT_EQ(w.events, (Events{"banner_load_failed 3", "load_failed 3"}));
        EXPECT_FALSE(w.network->BannerLoaded());
    }
    {
        SCOPED_TRACE("fill rate 0: no fill");
        TestAdNetworkSettings settings;
        settings.fillRate = 0;
        NetworkWorld w(settings);
        w.network->Init("key");
        w.network->LoadInterstitial();
        w.StepUntilEvent();
        EXPECT_EQ(w.events, Events{"load_failed 2"});
    }
    {
        SCOPED_TRACE("show with nothing ready, and while the card is up");
        NetworkWorld w;
        w.network->Init("key");
        w.network->ShowInterstitial();
        w.tw.Step();
        EXPECT_EQ(w.events, Events{"show_failed 4"});
        w.ReadyInterstitial();
        w.network->ShowInterstitial();
        // The first show has already used up the ad, yet this one fails with 5 and not 4: a card
        // on screen takes precedence over having nothing ready.
        w.network->ShowInterstitial();
        w.tw.Step();
        EXPECT_EQ(w.events, (Events{"opened", "show_failed 5"}));
    }
}

TEST(TestAdNetworkTest, ShownInterstitialReportsInMobileOrderAndClosesAfterTheCountdown) {
    NetworkWorld w;
    w.ReadyInterstitial();
    w.network->ShowInterstitial();
    EXPECT_FALSE(w.network->IsInterstitialReady()) << "a show consumes the ad";
    // Input is taken from the call itself on, before the step that reports "opened".
    EXPECT_TRUE(w.network->TakesAllInput());
    engine::Time::SetTimeScale(0);  // as the game does; the countdown runs on unscaled time
    w.tw.Step();
    EXPECT_EQ(w.events, Events{"opened"});

    w.PressClose();  // too early: the countdown is running
    EXPECT_TRUE(w.network->Card().IsUp());
    w.Press(100, 500);  // on the card: a click on the ad
    // The early press on the close button adds nothing to the list: it is neither a close nor a
    // click on the ad.
    EXPECT_EQ(w.events, (Events{"opened", "clicked"}));

    w.tw.Step(3 * 60);
    ASSERT_TRUE(w.network->Card().CanClose());
    EXPECT_EQ(w.events.size(), 2u) << "nothing more until the card is closed";
    // One press gives both final events, and show_succeeded has to come before closed.
    w.PressClose();
    EXPECT_EQ(w.events, (Events{"opened", "clicked", "show_succeeded", "closed"}));
    EXPECT_FALSE(w.network->TakesAllInput());
}

TEST(TestAdNetworkTest, WithAnInputSystemTheCardReadsItsPointerOnce) {
    NetworkWorld w({}, true);
    w.ReadyInterstitial();
    w.network->ShowInterstitial();
    w.tw.Step(3 * 60);
    w.Press(100, 500);
    EXPECT_EQ(w.events, (Events{"opened", "clicked"})) << "one click, not one per input path";
    w.PressClose();
    EXPECT_EQ(w.events, (Events{"opened", "clicked", "show_succeeded", "closed"}));
}

TEST(TestAdNetworkTest, CardCountdownAndEscape) {
    // The card is given the time in seconds by its caller. Shown at 10.0 with a countdown of 3, it
    // can be closed from 13.0 on.
    engine::TestAdCard card(3.0f);
    card.Show(10.0);
    EXPECT_EQ(card.SecondsLeft(10.0), 3);
    // 1.5 seconds remain and are reported as 2: the count rounds up, so it does not read 0 while
    // the card is still locked.
    EXPECT_EQ(card.SecondsLeft(11.5), 2);
    card.Update(12.9);
    EXPECT_FALSE(card.CanClose());
    InputEvent escape;
    escape.type = InputEvent::Type::KeyDown;
    escape.key = "escape";
    EXPECT_EQ(card.HandleInput(escape), engine::TestAdCard::Action::None);
    // The end of the countdown is inclusive: at exactly 13.0 the same Escape that was ignored
    // before closes the card.
    card.Update(13.0);
    EXPECT_TRUE(card.CanClose());
    EXPECT_EQ(card.HandleInput(escape), engine::TestAdCard::Action::Closed);
    EXPECT_FALSE(card.IsUp());
}

TEST(TestAdNetworkTest, BannerLoadsDisplaysAndHides) {
    NetworkWorld w;
    w.network->Init("key");
    w.network->LoadBanner({engine::BannerSize::Standard, engine::BannerPosition::Bottom, ""});
    w.StepUntilEvent();
    EXPECT_EQ(w.events, Events{"banner_loaded"});
    // A loaded banner shows itself; no DisplayBanner call has been made yet.
    EXPECT_TRUE(w.network->BannerVisible());
    const engine::PixelRect strip = w.network->BannerRect();
    // y grows downward, so the lower edge of a bottom banner equals the view height.
    EXPECT_FLOAT_EQ(strip.y + strip.height, static_cast<float>(w.network->Card().ViewHeight()));
    w.network->HideBanner();
    EXPECT_FALSE(w.network->BannerVisible());
    // Hiding keeps the loaded banner, so showing it again needs no new load, and the list below
    // holds a single banner_loaded.
    w.network->DisplayBanner();
    w.network->ClickBanner();
    w.tw.Step();
    EXPECT_EQ(w.events, (Events{"banner_loaded", "banner_clicked"}));
}

TEST(TestAdNetworkTest, CallsAndEventsAreTraced) {
    NetworkWorld w;
    w.network->Init("864310375");
    w.network->LoadInterstitial();
    w.StepUntilEvent();
    // Calls made on the network and events raised by it are traced under separate names, so
    // waiting for the answer adds nothing to the calls.
    auto calls = w.tw.Events("ad");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Find("call")->AsString(), "init");
    EXPECT_EQ(calls[0].Find("app_key")->AsString(), "864310375");
    EXPECT_EQ(calls[1].Find("call")->AsString(), "load_interstitial");
    auto reported = w.tw.Events("ad_event");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].Find("name")->AsString(), "interstitial_ad_ready");
}

}  // namespace
