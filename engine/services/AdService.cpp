/*
 * Wraps each ad call in a trace record and then hands it to the matching Do method, which does the
 * real work. Results travel the other way: Report takes an AdEvent, traces it and raises the event
 * object that belongs to it. Requests are traced under "ad" and results under "ad_event", so a
 * trace shows both directions apart.
 */
#include "engine/services/AdService.h"

#include "engine/core/Trace.h"
#include "engine/core/Value.h"

namespace engine {
namespace {

// Puts the call name in first and then adds the fields. `fields` is taken by value so that its
// values can be moved out, and a call without arguments records just its name.
void TraceCall(const char* call, Value fields = Value::MakeObject({})) {
    Value out = Value::MakeObject({{"call", call}});
    for (auto& [key, value] : fields.AsObject()) out.Set(key, std::move(value));
    Trace::Event("ad", out);
}

const char* SizeName(BannerSize size) {
    switch (size) {
        case BannerSize::Standard:
            return "standard";
    }
    // Reached only by a value outside the enumerators, which is reported as the standard size.
    return "standard";
}

const char* PositionName(BannerPosition position) {
    // Anything other than Top is named "bottom".
    return position == BannerPosition::Top ? "top" : "bottom";
}

// Keeps the order of the items; an empty list becomes an empty array.
Value ToValue(const std::vector<std::string>& items) {
    Value::Array out;
    for (const auto& item : items) out.emplace_back(item);
    return Value(std::move(out));
}

}  // namespace

// These strings end up in the trace as the event's "name", so renaming one changes the trace
// output. The switch has no default, and a value outside the enumerators falls through to
// "unknown".
const char* AdEventName(AdEvent event) {
    switch (event) {
        case AdEvent::BannerAdLoaded:
            return "banner_ad_loaded";
        case AdEvent::BannerAdLoadFailed:
            return "banner_ad_load_failed";
        case AdEvent::BannerAdClicked:
            return "banner_ad_clicked";
        case AdEvent::BannerAdScreenPresented:
            return "banner_ad_screen_presented";
        case AdEvent::BannerAdScreenDismissed:
            return "banner_ad_screen_dismissed";
        case AdEvent::BannerAdLeftApplication:
            return "banner_ad_left_application";
        case AdEvent::InterstitialAdReady:
            return "interstitial_ad_ready";
        case AdEvent::InterstitialAdLoadFailed:
            return "interstitial_ad_load_failed";
        case AdEvent::InterstitialAdShowSucceeded:
            return "interstitial_ad_show_succeeded";
        case AdEvent::InterstitialAdShowFailed:
            return "interstitial_ad_show_failed";
        case AdEvent::InterstitialAdClicked:
            return "interstitial_ad_clicked";
        case AdEvent::InterstitialAdOpened:
            return "interstitial_ad_opened";
        case AdEvent::InterstitialAdClosed:
            return "interstitial_ad_closed";
    }
    return "unknown";
}

void AdService::SetClientSideCallbacks(bool enabled) {
    TraceCall("set_client_side_callbacks", Value::MakeObject({{"enabled", enabled}}));
    DoSetClientSideCallbacks(enabled);
}

void AdService::ValidateIntegration() {
    // Traced before the work, here and in the other requests, so that the request stands ahead of
    // any event the Do method reports while it runs.
    TraceCall("validate_integration");
    DoValidateIntegration();
}

// Passes an empty list of ad units on to DoInit, and its trace record has no "ad_units" field. The
// overload below records that field even for an empty list, so the two can be told apart in a
// trace.
void AdService::Init(const std::string& appKey) {
    TraceCall("init", Value::MakeObject({{"app_key", appKey}}));
    DoInit(appKey, {});
}

void AdService::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    TraceCall("init", Value::MakeObject({{"app_key", appKey}, {"ad_units", ToValue(adUnits)}}));
    DoInit(appKey, adUnits);
}

void AdService::OnApplicationPause(bool paused) {
    TraceCall("on_application_pause", Value::MakeObject({{"paused", paused}}));
    DoOnApplicationPause(paused);
}

void AdService::LoadBanner(const BannerPlacement& placement) {
    // Size and position are written as names instead of numbers, so the record does not depend on
    // the order of the enumerators.
    TraceCall("load_banner", Value::MakeObject({{"size", SizeName(placement.size)},
                                                {"position", PositionName(placement.position)},
                                                {"placement", placement.placementName}}));
    DoLoadBanner(placement);
}

void AdService::DisplayBanner() {
    TraceCall("display_banner");
    DoDisplayBanner();
}

void AdService::HideBanner() {
    TraceCall("hide_banner");
    DoHideBanner();
}

void AdService::LoadInterstitial() {
    TraceCall("load_interstitial");
    DoLoadInterstitial();
}

bool AdService::IsInterstitialReady() {
    // The order is reversed here, because the answer is part of the record. Each query adds a
    // record, so polling every frame fills the trace.
    const bool ready = DoIsInterstitialReady();
    TraceCall("is_interstitial_ready", Value::MakeObject({{"ready", ready}}));
    return ready;
}

// Does not check readiness itself; the request goes straight to DoShowInterstitial, whatever
// IsInterstitialReady would answer.
void AdService::ShowInterstitial() {
    TraceCall("show_interstitial");
    DoShowInterstitial();
}

// Traces first and raises second, so the record of an event comes before anything its handlers
// trace. `error` is used for the three failure events and ignored for the rest.
void AdService::Report(AdEvent event, const AdError& error) {
    Value fields = Value::MakeObject({{"name", AdEventName(event)}});
    // These must stay the same events that raise with `error` in the switch below; a new failure
    // event has to be added in both places, or its code and message are missing from the trace.
    const bool failure = event == AdEvent::BannerAdLoadFailed ||
                         event == AdEvent::InterstitialAdLoadFailed ||
                         event == AdEvent::InterstitialAdShowFailed;
    if (failure) {
        fields.Set("code", error.code);
        fields.Set("message", error.message);
    }
    Trace::Event("ad_event", fields);
    // A new AdEvent needs a case here and in AdEventName. Without one here it would be traced but
    // no handler would hear of it.
    switch (event) {
        case AdEvent::BannerAdLoaded:
            OnBannerAdLoaded.Raise();
            break;
        case AdEvent::BannerAdLoadFailed:
            OnBannerAdLoadFailed.Raise(error);
            break;
        case AdEvent::BannerAdClicked:
            OnBannerAdClicked.Raise();
            break;
        case AdEvent::BannerAdScreenPresented:
            OnBannerAdScreenPresented.Raise();
            break;
        case AdEvent::BannerAdScreenDismissed:
            OnBannerAdScreenDismissed.Raise();
            break;
        case AdEvent::BannerAdLeftApplication:
            OnBannerAdLeftApplication.Raise();
            break;
        case AdEvent::InterstitialAdReady:
            OnInterstitialAdReady.Raise();
            break;
        case AdEvent::InterstitialAdLoadFailed:
            OnInterstitialAdLoadFailed.Raise(error);
            break;
        case AdEvent::InterstitialAdShowSucceeded:
            OnInterstitialAdShowSucceeded.Raise();
            break;
        case AdEvent::InterstitialAdShowFailed:
            OnInterstitialAdShowFailed.Raise(error);
            break;
        case AdEvent::InterstitialAdClicked:
            OnInterstitialAdClicked.Raise();
            break;
        case AdEvent::InterstitialAdOpened:
            OnInterstitialAdOpened.Raise();
            break;
        case AdEvent::InterstitialAdClosed:
            OnInterstitialAdClosed.Raise();
            break;
    }
}

}  // namespace engine
