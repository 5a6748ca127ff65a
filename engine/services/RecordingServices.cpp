/*
 * Keeps calls as text and lets a test decide the answers: interstitialReady is returned as set,
 * and social init callbacks wait in _pending until CompleteInit runs them.
 */
#include "engine/services/RecordingServices.h"

namespace engine {

void RecordingAds::DoSetClientSideCallbacks(bool enabled) {
    calls.push_back(std::string("set_client_side_callbacks ") + (enabled ? "true" : "false"));
}

void RecordingAds::DoInit(const std::string& appKey, const std::vector<std::string>& adUnits) {
    calls.push_back("init " + appKey);
    // The call text carries only the app key, so the units are kept here.
    lastAdUnits = adUnits;
}

void RecordingAds::DoOnApplicationPause(bool paused) {
    calls.push_back(std::string("on_application_pause ") + (paused ? "true" : "false"));
}

void RecordingAds::DoLoadBanner(const BannerPlacement& placement) {
    // Placement "shop" at the top gives "load_banner top shop"; with no name the text ends after
    // the position.
    std::string call = "load_banner ";
    call += placement.position == BannerPosition::Top ? "top" : "bottom";
    if (!placement.placementName.empty()) call += " " + placement.placementName;
    calls.push_back(call);
}

bool RecordingAds::DoIsInterstitialReady() {
    calls.push_back("is_interstitial_ready");
    return interstitialReady;
}

void RecordingSocial::DoInit(std::function<void()> onInitComplete) {
    calls.push_back("init");
    if (onInitComplete) _pending.push_back(std::move(onInitComplete));
}

void RecordingSocial::CompleteInit() {
    initialized = true;
    // The list is emptied first, so an init started by a callback waits for the next CompleteInit.
    auto callbacks = std::move(_pending);
    _pending.clear();
    for (auto& callback : callbacks) callback();
}

}  // namespace engine
