#pragma once
// Services: where game code finds the outside services.
//
//   engine::Services::Ads().LoadInterstitial();
//   engine::Services::Haptics().Play(engine::HapticPattern::Success);
//
// The executable installs the desktop backends through ServicesSystem; tests install recording
// doubles. The locator does not own what is installed: whoever installs it keeps it alive until
// it is uninstalled (Install with nullptr, or Reset). With nothing installed a service is an
// unconnected one that traces its calls and does nothing (logged once per service).

namespace engine {

class AdService;
class AnalyticsService;
class SocialService;
class HapticsService;

class Services {
public:
    static AdService& Ads();
    static AnalyticsService& Analytics();
    static SocialService& Social();
    static HapticsService& Haptics();

    static void InstallAds(AdService* service);
    static void InstallAnalytics(AnalyticsService* service);
    static void InstallSocial(SocialService* service);
    static void InstallHaptics(HapticsService* service);
    // Any of them may be nullptr.
    static void Install(AdService* ads, AnalyticsService* analytics, SocialService* social,
                        HapticsService* haptics);
    // Uninstalls everything.
    static void Reset();

    // Whether a backend is installed (and which), for the engine's own wiring.
    static AdService* InstalledAds();
    static AnalyticsService* InstalledAnalytics();
    static SocialService* InstalledSocial();
    static HapticsService* InstalledHaptics();

    // True while the installed ad service covers the screen and takes all input (the input and
    // interface modules hold game input back then).
    static bool InputTakenByAds();
};

}  // namespace engine
