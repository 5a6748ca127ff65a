/*
 * Keeps one process-wide slot per service and hands game code whatever is installed there. An
 * accessor such as Ads() goes through Slot::Get, which falls back to a plain base-class object;
 * InstalledAds() and its siblings read the raw pointer instead and give nullptr for an empty slot.
 */
#include "engine/services/Services.h"

#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/HapticsService.h"
#include "engine/services/SocialService.h"

namespace engine {
namespace {

template <class Service>
struct Slot {
    Service* installed = nullptr;
    // A real object of the interface class, with its do-nothing hooks. It has its own events, so
    // listeners added to it stay behind when a backend is installed later.
    Service unconnected;
    bool warned = false;

    Service& Get(const char* name) {
        if (installed) return *installed;
        if (!warned)
            Log::Warning(std::string("services: no ") + name +
                         " service is installed; its calls do nothing");
        // Never cleared, so the warning does not return after Reset.
        warned = true;
        return unconnected;
    }
};

struct Locator {
    Slot<AdService> ads;
    Slot<AnalyticsService> analytics;
    Slot<SocialService> social;
    Slot<HapticsService> haptics;
};

// Built on first use, so code running during static initialisation can already call it.
Locator& State() {
    static Locator locator;
    return locator;
}

}  // namespace

AdService& Services::Ads() {
    return State().ads.Get("ad");
}
AnalyticsService& Services::Analytics() {
    return State().analytics.Get("analytics");
}
SocialService& Services::Social() {
    return State().social.Get("social");
}
HapticsService& Services::Haptics() {
    return State().haptics.Get("haptics");
}

void Services::InstallAds(AdService* service) {
    State().ads.installed = service;
}
void Services::InstallAnalytics(AnalyticsService* service) {
    State().analytics.installed = service;
}
void Services::InstallSocial(SocialService* service) {
    State().social.installed = service;
}
void Services::InstallHaptics(HapticsService* service) {
    State().haptics.installed = service;
}

void Services::Install(AdService* ads, AnalyticsService* analytics, SocialService* social,
                       HapticsService* haptics) {
    InstallAds(ads);
    InstallAnalytics(analytics);
    InstallSocial(social);
    InstallHaptics(haptics);
}

void Services::Reset() {
    Install(nullptr, nullptr, nullptr, nullptr);
}

AdService* Services::InstalledAds() {
    return State().ads.installed;
}
AnalyticsService* Services::InstalledAnalytics() {
    return State().analytics.installed;
}
SocialService* Services::InstalledSocial() {
    return State().social.installed;
}
HapticsService* Services::InstalledHaptics() {
    return State().haptics.installed;
}

bool Services::InputTakenByAds() {
    // Reads the slot directly, since Ads() would log a warning when nothing is installed.
    const AdService* ads = State().ads.installed;
    return ads && ads->TakesAllInput();
}

}  // namespace engine
