#pragma once
// InterstitialVideo: the full-screen ad between levels. Init subscribes to the ad service's seven
// interstitial events and asks for an ad at every level start. ShowInterstitial shows a ready ad
// and holds game time (time scale 0) until the service reports the show's success or failure;
// with nothing ready it asks for one instead.

#include "engine/core/Behaviour.h"
#include "engine/services/AdService.h"

class InterstitialVideo : public engine::Behaviour {
public:
    void Init();
    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();

    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const engine::AdError&) {}
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent() {}

private:
    void OnLevelStart(int lvl);
};
