/*
 * Runs the cycle of loading, showing and reloading the full-screen ad. A level start requests an
 * ad; ShowInterstitial asks the pacing first and the service's readiness second; the service's
 * events do the rest. Opened feeds the pacing, success and failure both let game time run again,
 * and success also requests the next ad. Init has to come first, as it reads the rules and makes
 * the subscriptions.
 */
#include "services/InterstitialVideo.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/GameC.h"
#include "services/AdSettings.h"

BL_REGISTER_COMPONENT(InterstitialVideo, t) {
    t.Base<engine::Behaviour>();
    t.Operation("Init", &InterstitialVideo::Init);
    t.Operation("LoadInterstitial", &InterstitialVideo::LoadInterstitial);
    t.Operation("IsInterstitialReady", &InterstitialVideo::IsInterstitialReady);
    t.Operation("ShowInterstitial", &InterstitialVideo::ShowInterstitial);
}

void InterstitialVideo::Init() {
    // Replaces the default pacing, whose rules limit nothing, and starts its counts from zero.
    _pacing = InterstitialPacing(InterstitialRules::Load(AdSettings::DefaultPath()));
    engine::AdService& ads = engine::Services::Ads();
    const engine::Ref<InterstitialVideo> self(this);
    // Handlers capture a handle: the service and GameC's events outlive this component.
    auto on = [self](void (InterstitialVideo::*handler)()) {
        return [self, handler] {
            if (InterstitialVideo* v = self.Get()) (v->*handler)();
        };
    };
    // The two failure events pass an error, so they need an adapter of their own.
    auto onError = [self](void (InterstitialVideo::*handler)(const engine::AdError&)) {
        return [self, handler](const engine::AdError& error) {
            if (InterstitialVideo* v = self.Get()) (v->*handler)(error);
        };
    };
    ads.OnInterstitialAdReady.Subscribe(on(&InterstitialVideo::InterstitialAdReadyEvent));
    ads.OnInterstitialAdLoadFailed.Subscribe(
        onError(&InterstitialVideo::InterstitialAdLoadFailedEvent));
    ads.OnInterstitialAdShowSucceeded.Subscribe(
        on(&InterstitialVideo::InterstitialAdShowSucceededEvent));
    ads.OnInterstitialAdShowFailed.Subscribe(
        onError(&InterstitialVideo::InterstitialAdShowFailedEvent));
    ads.OnInterstitialAdClicked.Subscribe(on(&InterstitialVideo::InterstitialAdClickedEvent));
    ads.OnInterstitialAdOpened.Subscribe(on(&InterstitialVideo::InterstitialAdOpenedEvent));
    ads.OnInterstitialAdClosed.Subscribe(on(&InterstitialVideo::InterstitialAdClosedEvent));
    GameC::OnLevelStart.Subscribe([self](int lvl) {
        if (InterstitialVideo* v = self.Get()) v->OnLevelStart(lvl);
    });
    // The flag is ignored: a level end counts towards the pacing whatever it says.
    GameC::OnLevelEnd.Subscribe([self](bool) {
        if (InterstitialVideo* v = self.Get()) v->_pacing.LevelEnded();
    });
}

void InterstitialVideo::OnLevelStart(int) {
    LoadInterstitial();
}

void InterstitialVideo::LoadInterstitial() {
    engine::Services::Ads().LoadInterstitial();
}

bool InterstitialVideo::IsInterstitialReady() {
    return engine::Services::Ads().IsInterstitialReady();
}

bool InterstitialVideo::PacingAllows() const {
    // Real time, because the time scale of 0 during a show would stop a scaled clock and stretch
    // minSeconds.
    return _pacing.Allows(engine::Time::UnscaledTimeSinceStart());
}

void InterstitialVideo::InterstitialAdOpenedEvent() {
    _pacing.Shown(engine::Time::UnscaledTimeSinceStart());
}

void InterstitialVideo::ShowInterstitial() {
    if (!PacingAllows()) {
        // Even when the rules hold the ad back, one is requested if none is ready, so that a later
        // call they allow can show it at once.
        if (!IsInterstitialReady()) LoadInterstitial();
        return;
    }
    if (IsInterstitialReady()) {
        engine::Services::Ads().ShowInterstitial();
        engine::Time::SetTimeScale(0);
    } else {
        LoadInterstitial();
    }
}

void InterstitialVideo::InterstitialAdShowSucceededEvent() {
    // The scale becomes 1 whatever it was before the show.
    engine::Time::SetTimeScale(1);
    LoadInterstitial();
}

void InterstitialVideo::InterstitialAdShowFailedEvent(const engine::AdError&) {
    // Nothing is requested here; the next level start does that, or the next ShowInterstitial that
    // finds no ad ready.
    engine::Time::SetTimeScale(1);
}
