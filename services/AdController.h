#pragma once
// AdController: the persistent owner of the ad placements. The first controller created becomes
// Instance and its object is kept across scene loads. At its start it subscribes Init to
// GameC::OnInitComplite; Init starts the ad SDK with the application key of config/ads.json and
// initialises the Banner and InterstitialVideo of its object (adding any that is missing, with a
// warning). It forwards the app's pause state (engine::AppPause) to the SDK.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "services/Banner.h"
#include "services/InterstitialVideo.h"
#include "services/RewardedVideo.h"

class AdController : public engine::Behaviour {
public:
    // The first controller created and still alive, or nullptr.
    static AdController* Instance() { return _instance.Get(); }
    // The application key passed to the SDK (config/ads.json "appKey").
    static std::string AppKey();

    void Init();
    // The app was paused (true) or resumed (false); called on every change of engine::AppPause.
    void OnApplicationPause(bool paused);

    ::Banner* Banner() const { return banner.Get(); }
    ::RewardedVideo* RewardedVideo() const { return rewardedVideo.Get(); }
    ::InterstitialVideo* InterstitialVideo() const { return interstitialVideo.Get(); }
    bool CanInterstitial() const { return canInterstitial; }
    void SetCanInterstitial(bool value) { canInterstitial = value; }

    // Not consulted by the placement logic.
    bool canInterstitial = false;

protected:
    void Awake() override;
    void Start() override;

private:
    template <class T>
    T* FindOrAdd();

    engine::Ref<::Banner> banner;
    engine::Ref<::RewardedVideo> rewardedVideo;
    engine::Ref<::InterstitialVideo> interstitialVideo;
    static engine::Ref<AdController> _instance;
};
