#pragma once
// InterstitialVideo: the full-screen ad between levels. Init subscribes to the ad service's seven
// interstitial events and asks for an ad at every level start. ShowInterstitial shows a ready ad
// and holds game time (time scale 0) until the service reports the show's success or failure;
// with nothing ready it asks for one instead.
//
// Pacing: the rules of config/ads.json's "interstitial" object (InterstitialRules), read at Init,
// may hold an interstitial back; ShowInterstitial then shows nothing (and asks for an ad when
// none is ready, as it would have), and the game controller's direct show at a level's unload
// asks PacingAllows first. With the default rules nothing is ever held back.

#include "engine/core/Behaviour.h"
#include "engine/services/AdService.h"
#include "services/InterstitialPacing.h"

class InterstitialVideo : public engine::Behaviour {
public:
    void Init();
    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();
    // Whether the rules let an interstitial go up now.
    bool PacingAllows() const;
    const InterstitialPacing& Pacing() const { return _pacing; }

    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const engine::AdError&) {}
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent() {}

private:
    void OnLevelStart(int lvl);

    InterstitialPacing _pacing;
};
