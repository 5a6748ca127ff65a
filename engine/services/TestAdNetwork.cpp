/*
 * Simulates an ad network with two pending loads, a card and an event queue. Requests and input
 * change state at once but only queue their events; Pump then advances the clock, answers due
 * loads and reports what is queued. Times between pumps use the clock of the last Pump, so loads
 * and the countdown progress only while Pump is called. An interstitial goes from load to ready to
 * shown, and showing it uses it up.
 */
#include "engine/services/TestAdNetwork.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kBannerAspect = 50.0f / 320.0f;  // height over width of the standard banner

}  // namespace

TestAdNetwork::TestAdNetwork(TestAdNetworkSettings settings)
    : _settings(settings), _card(settings.countdownSeconds), _fill(settings.seed) {}

PixelRect TestAdNetwork::BannerRect() const {
    const float width = static_cast<float>(_card.ViewWidth());
    const float height = width * kBannerAspect;
    // On a 540 by 960 view the strip is 84.375 pixels high, so at the bottom it starts at y =
    // 875.625.
    const float y = _placement.position == BannerPosition::Top ? 0.0f : _card.ViewHeight() - height;
    return {0.0f, y, width, height};
}

void TestAdNetwork::Queue(AdEvent event, AdError error) {
    _queue.emplace_back(event, std::move(error));
}

void TestAdNetwork::DoValidateIntegration() {
    Log::Info(std::string("test ad network: integration valid (desktop test network, ads ") +
              (_settings.mode == TestAdNetworkSettings::Mode::Off ? "off" : "on") + ")");
}

void TestAdNetwork::DoInit(const std::string& appKey, const std::vector<std::string>& adUnits) {
    if (appKey.empty()) {
        Log::Error(
            "test ad network: Init without an application key; the network stays uninitialised");
        return;
    }
    _initialized = true;
    _appKey = appKey;
}

void TestAdNetwork::StartLoad(PendingLoad& load) {
    if (load.active) return;  // one answer serves requests made while a load is under way
    load = {true, _now, _pumps};
}

void TestAdNetwork::DoLoadBanner(const BannerPlacement& placement) {
    // Stored before the check for initialisation, so BannerRect follows the newest placement at
    // once, even when this load fails or an earlier banner is already loaded.
    _placement = placement;
    if (!_initialized) {
        Queue(AdEvent::BannerAdLoadFailed, {kNotInitialized, "the ad network is not initialised"});
        return;
    }
    StartLoad(_bannerLoad);
}

void TestAdNetwork::DoLoadInterstitial() {
    if (!_initialized) {
        Queue(AdEvent::InterstitialAdLoadFailed,
              {kNotInitialized, "the ad network is not initialised"});
        return;
    }
    // A ready ad is kept until it is shown, so another request just repeats the ready event, with
    // no wait and no new fill draw.
    if (_interstitialReady) {
        Queue(AdEvent::InterstitialAdReady);
        return;
    }
    StartLoad(_interstitialLoad);
}

void TestAdNetwork::DoShowInterstitial() {
    if (_card.IsUp()) {
        Queue(AdEvent::InterstitialAdShowFailed,
              {kAlreadyShowing, "an interstitial is already showing"});
        return;
    }
    if (!_interstitialReady) {
        Queue(AdEvent::InterstitialAdShowFailed, {kNothingReady, "no interstitial is ready"});
        return;
    }
    // The next show needs a new load, whether or not this ad is ever clicked.
    _interstitialReady = false;
    _card.Show(_now);
    Queue(AdEvent::InterstitialAdOpened);
}

void TestAdNetwork::CloseInterstitial() {
    // Close refuses during the countdown and when the card is hidden, so neither case queues
    // events.
    if (!_card.Close()) return;
    Queue(AdEvent::InterstitialAdShowSucceeded);
    Queue(AdEvent::InterstitialAdClosed);
}

void TestAdNetwork::ClickBanner() {
    if (BannerVisible()) Queue(AdEvent::BannerAdClicked);
}

void TestAdNetwork::HandleInput(const InputEvent& event) {
    switch (_card.HandleInput(event)) {
        case TestAdCard::Action::Clicked:
            Queue(AdEvent::InterstitialAdClicked);
            break;
        case TestAdCard::Action::Closed:
            // The card has already closed itself here. Calling CloseInterstitial instead would
            // find it hidden and lose both events.
            Queue(AdEvent::InterstitialAdShowSucceeded);
            Queue(AdEvent::InterstitialAdClosed);
            break;
        case TestAdCard::Action::None:
            break;
    }
}

bool TestAdNetwork::LoadIsAnswered(const PendingLoad& load) const {
    // A request made after pump 7 stores 7, so pump 8 is the first that can answer it, even with
    // loadSeconds at 0.
    if (!load.active || load.requestedInPump >= _pumps) return false;
    // Off mode skips the wait: the load fails at the next pump.
    if (_settings.mode == TestAdNetworkSettings::Mode::Off) return true;
    return _now - load.requestedAt + 1e-9 >= _settings.loadSeconds;
}

bool TestAdNetwork::Fills(AdError& error) {
    if (_settings.mode == TestAdNetworkSettings::Mode::Off) {
        error = {kAdsOff, "ads are off"};
        return false;
    }
    if (_settings.fillRate >= 1.0f) return true;
    // The draw is at least 0, so a rate of 0 never fills. A rate of 1 returns above without using
    // up a draw, and the seed makes a sequence of draws repeatable.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(_fill) < _settings.fillRate) return true;
    error = {kNoFill, "no fill"};
    return false;
}

void TestAdNetwork::AnswerLoads() {
    AdError error;
    if (LoadIsAnswered(_bannerLoad)) {
        _bannerLoad.active = false;
        if (Fills(error)) {
            _bannerLoaded = true;
            Queue(AdEvent::BannerAdLoaded);
        } else {
            Queue(AdEvent::BannerAdLoadFailed, error);
        }
    }
    if (LoadIsAnswered(_interstitialLoad)) {
        _interstitialLoad.active = false;
        if (Fills(error)) {
            _interstitialReady = true;
            Queue(AdEvent::InterstitialAdReady);
        } else {
            Queue(AdEvent::InterstitialAdLoadFailed, error);
        }
    }
}

void TestAdNetwork::Pump(double unscaledTime) {
    _now = unscaledTime;
    ++_pumps;
    _card.Update(_now);
    AnswerLoads();
    // Reporting from a separate queue lets a handler call the network again: its new events go
    // into _queue and cannot disturb this loop. The clear makes the moved-from queue definitely
    // empty.
    auto due = std::move(_queue);
    _queue.clear();
    for (const auto& [event, error] : due) Report(event, error);
}

}  // namespace engine
