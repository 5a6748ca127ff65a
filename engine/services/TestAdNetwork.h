#pragma once
// TestAdNetwork: the desktop backend of AdService, a test network that serves labelled test ads.
//
// A load is answered `loadSeconds` of unscaled time after the request (never in the frame it was
// made), filling with probability `fillRate`; in Off mode every load fails. A load made before a
// successful Init fails. A loaded banner is displayed at once (Display/Hide switch it); a ready
// interstitial is consumed by Show, which puts up the TestAdCard. The events of a show follow
// AdService's order: opened when the card goes up, then show-succeeded and closed when it is
// closed. Show with nothing ready, or while the card is up, reports show-failed.
// Events are queued and raised by Pump (ServicesSystem calls it once a frame, after the frame's
// input); an event queued while Pump raises events waits for the next Pump.

#include <deque>
#include <random>
#include <string>
#include <utility>

#include "engine/services/AdService.h"
#include "engine/services/TestAdCard.h"
#include "engine/services/TestAdNetworkSettings.h"

namespace engine {

class TestAdNetwork final : public AdService {
public:
    // Error codes reported by the network.
    static constexpr int kNotInitialized = 1;
    static constexpr int kNoFill = 2;
    static constexpr int kAdsOff = 3;
    static constexpr int kNothingReady = 4;
    static constexpr int kAlreadyShowing = 5;

    explicit TestAdNetwork(TestAdNetworkSettings settings = {});

    const TestAdNetworkSettings& Settings() const { return _settings; }
    bool Initialized() const { return _initialized; }
    const std::string& AppKey() const { return _appKey; }
    bool ClientSideCallbacks() const { return _clientSideCallbacks; }
    bool AppPaused() const { return _appPaused; }

    bool BannerLoaded() const { return _bannerLoaded; }
    // Loaded, displayed and not covered by the card.
    bool BannerVisible() const { return _bannerLoaded && _bannerDisplayed && !_card.IsUp(); }
    const BannerPlacement& Placement() const { return _placement; }
    // The strip of the banner in window pixels, for a view of the card's size.
    PixelRect BannerRect() const;

    const TestAdCard& Card() const { return _card; }
    TestAdCard& Card() { return _card; }
    double Now() const { return _now; }

    // What a press of the close button does (once the countdown is over), and a press on the
    // banner strip. Their events are raised by the next Pump.
    void CloseInterstitial();
    void ClickBanner();

    void HandleInput(const InputEvent& event) override;
    void Pump(double unscaledTime) override;
    bool TakesAllInput() const override { return _card.IsUp(); }

protected:
    void DoSetClientSideCallbacks(bool enabled) override { _clientSideCallbacks = enabled; }
    void DoValidateIntegration() override;
    void DoInit(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void DoOnApplicationPause(bool paused) override { _appPaused = paused; }
    void DoLoadBanner(const BannerPlacement& placement) override;
    void DoDisplayBanner() override { _bannerDisplayed = true; }
    void DoHideBanner() override { _bannerDisplayed = false; }
    void DoLoadInterstitial() override;
    bool DoIsInterstitialReady() override { return _interstitialReady; }
    void DoShowInterstitial() override;

private:
    struct PendingLoad {
        bool active = false;
        double requestedAt = 0;
        long requestedInPump = 0;
    };
    void Queue(AdEvent event, AdError error = {});
    void StartLoad(PendingLoad& load);
    bool LoadIsAnswered(const PendingLoad& load) const;
    // Whether an answered load filled; the error when it did not.
    bool Fills(AdError& error);
    void AnswerLoads();

    TestAdNetworkSettings _settings;
    TestAdCard _card;
    std::mt19937 _fill;
    std::deque<std::pair<AdEvent, AdError>> _queue;
    double _now = 0;
    long _pumps = 0;
    bool _initialized = false;
    bool _clientSideCallbacks = false;
    bool _appPaused = false;
    std::string _appKey;
    BannerPlacement _placement;
    PendingLoad _bannerLoad;
    bool _bannerLoaded = false;
    bool _bannerDisplayed = true;
    PendingLoad _interstitialLoad;
    bool _interstitialReady = false;
};

}  // namespace engine
