#pragma once
// Recording doubles of the outside services, for tests: each records the calls it receives (the
// interfaces still write their trace events) and lets the test answer as a backend would.

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/HapticsService.h"
#include "engine/services/SocialService.h"

namespace engine {

// Calls are recorded as their trace names with their main argument, e.g. "init 864310375",
// "load_banner bottom", "is_interstitial_ready", "show_interstitial". Nothing is answered on its
// own: the test raises events with Report (at once, unlike a backend).
class RecordingAds final : public AdService {
public:
    std::vector<std::string> calls;
    std::vector<std::string> lastAdUnits;
    bool interstitialReady = false;  // the answer of IsInterstitialReady

    void Clear() { calls.clear(); }

protected:
    void DoSetClientSideCallbacks(bool enabled) override;
    void DoValidateIntegration() override { calls.push_back("validate_integration"); }
    void DoInit(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void DoOnApplicationPause(bool paused) override;
    void DoLoadBanner(const BannerPlacement& placement) override;
    void DoDisplayBanner() override { calls.push_back("display_banner"); }
    void DoHideBanner() override { calls.push_back("hide_banner"); }
    void DoLoadInterstitial() override { calls.push_back("load_interstitial"); }
    bool DoIsInterstitialReady() override;
    void DoShowInterstitial() override { calls.push_back("show_interstitial"); }
};

class RecordingAnalytics final : public AnalyticsService {
public:
    struct Progression {
        ProgressionStatus status;
        std::vector<std::string> parts;
    };
    int initializeCount = 0;
    std::vector<Progression> events;

protected:
    void DoInitialize() override { ++initializeCount; }
    void DoAddProgressionEvent(ProgressionStatus status,
                               const std::vector<std::string>& parts) override {
        events.push_back({status, parts});
    }
};

// Init keeps the callback until the test calls CompleteInit.
class RecordingSocial final : public SocialService {
public:
    std::vector<std::string> calls;  // "init", "activate_app"
    bool initialized = false;
    // Marks the service initialised and runs the kept completion callbacks.
    void CompleteInit();

protected:
    void DoInit(std::function<void()> onInitComplete) override;
    bool DoIsInitialized() const override { return initialized; }
    void DoActivateApp() override { calls.push_back("activate_app"); }

private:
    std::vector<std::function<void()>> _pending;
};

// Records the patterns that were played while the switch was on.
class RecordingHaptics final : public HapticsService {
public:
    std::vector<HapticPattern> played;

protected:
    void DoPlay(HapticPattern pattern) override { played.push_back(pattern); }
};

}  // namespace engine
