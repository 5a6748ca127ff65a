#pragma once
// AdService: the ad-mediation SDK as the game sees it: start-up, a banner and interstitials.
//
// Calls are made by game code on the main thread. Each call is written to the trace as
// `ad` {"call": name, ...what it carried} and then handed to the backend. Results come back as
// events, raised on the main thread at a later frame (never inside the call that caused them),
// each written to the trace as `ad_event` {"name", and "code"/"message" for failures}.
//
// Event order of a backend (that of a mobile mediation SDK):
//   banner load:         BannerAdLoaded | BannerAdLoadFailed
//   banner press:        BannerAdClicked
//   interstitial load:   InterstitialAdReady | InterstitialAdLoadFailed
//   interstitial show:   InterstitialAdOpened, [InterstitialAdClicked...],
//   InterstitialAdShowSucceeded,
//                        InterstitialAdClosed   (the last two when the ad is closed: a phone
//                        suspends the app while a full-screen ad covers it, and the app hears
//                        of the show's success when it comes back)
//                        | InterstitialAdShowFailed (nothing ready, or an ad already showing)
// Listeners may call the service again (load, show); what they cause is reported later.

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct InputEvent;

struct AdError {
    int code = 0;
    std::string message;
};

enum class BannerSize { Standard };  // the SDK's standard banner, 320 x 50 points
enum class BannerPosition { Bottom, Top };

struct BannerPlacement {
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::Bottom;
    std::string placementName;  // "" for none
};

enum class AdEvent {
    BannerAdLoaded,
    BannerAdLoadFailed,
    BannerAdClicked,
    BannerAdScreenPresented,
    BannerAdScreenDismissed,
    BannerAdLeftApplication,
    InterstitialAdReady,
    InterstitialAdLoadFailed,
    InterstitialAdShowSucceeded,
    InterstitialAdShowFailed,
    InterstitialAdClicked,
    InterstitialAdOpened,
    InterstitialAdClosed,
};
// snake_case name of an event, as written to the trace ("interstitial_ad_ready").
const char* AdEventName(AdEvent event);

class AdService {
public:
    virtual ~AdService() = default;

    // Start-up.
    void SetClientSideCallbacks(bool enabled);
    void ValidateIntegration();
    void Init(const std::string& appKey);
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void OnApplicationPause(bool paused);

    // Banner.
    void LoadBanner(const BannerPlacement& placement);
    void DisplayBanner();
    void HideBanner();

    // Interstitial.
    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();

    // Banner events.
    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;
    Event<> OnBannerAdClicked;
    Event<> OnBannerAdScreenPresented;
    Event<> OnBannerAdScreenDismissed;
    Event<> OnBannerAdLeftApplication;
    // Interstitial events.
    Event<> OnInterstitialAdReady;
    Event<const AdError&> OnInterstitialAdLoadFailed;
    Event<> OnInterstitialAdShowSucceeded;
    Event<const AdError&> OnInterstitialAdShowFailed;
    Event<> OnInterstitialAdClicked;
    Event<> OnInterstitialAdOpened;
    Event<> OnInterstitialAdClosed;

    // Engine side, called by ServicesSystem: an input event of the frame (a backend that draws
    // something may react to it), then, once per frame after the frame's input, Pump with the
    // world's unscaled clock: timers advance and queued events are raised.
    virtual void HandleInput(const InputEvent& event) {}
    virtual void Pump(double unscaledTime) {}
    // True while the backend covers the screen and takes all input (a full-screen ad).
    virtual bool TakesAllInput() const { return false; }

    // Writes the event to the trace and raises it. Backends and doubles call this.
    void Report(AdEvent event, const AdError& error = {});

protected:
    virtual void DoSetClientSideCallbacks(bool enabled) {}
    virtual void DoValidateIntegration() {}
    virtual void DoInit(const std::string& appKey, const std::vector<std::string>& adUnits) {}
    virtual void DoOnApplicationPause(bool paused) {}
    virtual void DoLoadBanner(const BannerPlacement& placement) {}
    virtual void DoDisplayBanner() {}
    virtual void DoHideBanner() {}
    virtual void DoLoadInterstitial() {}
    virtual bool DoIsInterstitialReady() { return false; }
    virtual void DoShowInterstitial() {}
};

}  // namespace engine
