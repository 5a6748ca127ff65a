/*
 * Requests banners from the ad service and tries again after failures. Init subscribes before its
 * first LoadBanner, so the outcome of that request already finds its handlers. A load failure
 * starts a routine that waits and loads once more, and a failure of that load arrives as a new
 * event and starts the next routine. Showing and hiding go straight to the service; no state is
 * kept here.
 */
#include "services/Banner.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/services/Services.h"

BL_REGISTER_COMPONENT(Banner, t) {
    t.Base<engine::Behaviour>();
    t.Operation("Init", &Banner::Init);
    t.Operation("LoadBanner", &Banner::LoadBanner);
    t.Operation("ShowBanner", &Banner::ShowBanner);
    t.Operation("HideBanner", &Banner::HideBanner);
}

engine::BannerPlacement Banner::Placement() {
    return {engine::BannerSize::Standard, engine::BannerPosition::Bottom, ""};
}

void Banner::Init() {
    engine::AdService& ads = engine::Services::Ads();
    const engine::Ref<Banner> self(this);
    // Handlers capture a handle: the service outlives this component.
    auto on = [self](void (Banner::*handler)()) {
        return [self, handler] {
            if (Banner* b = self.Get()) (b->*handler)();
        };
    };
    ads.OnBannerAdLoaded.Subscribe(on(&Banner::BannerAdLoadedEvent));
    // Subscribed by hand because this event passes an error, while the adapter above only fits
    // handlers without arguments.
    ads.OnBannerAdLoadFailed.Subscribe([self](const engine::AdError& error) {
        if (Banner* b = self.Get()) b->BannerAdLoadFailedEvent(error);
    });
    ads.OnBannerAdClicked.Subscribe(on(&Banner::BannerAdClickedEvent));
    ads.OnBannerAdScreenPresented.Subscribe(on(&Banner::BannerAdScreenPresentedEvent));
    ads.OnBannerAdScreenDismissed.Subscribe(on(&Banner::BannerAdScreenDismissedEvent));
    ads.OnBannerAdLeftApplication.Subscribe(on(&Banner::BannerAdLeftApplicationEvent));
    LoadBanner();
}

void Banner::LoadBanner() {
    engine::Services::Ads().LoadBanner(Placement());
}
void Banner::ShowBanner() {
    engine::Services::Ads().DisplayBanner();
}
void Banner::HideBanner() {
    engine::Services::Ads().HideBanner();
}

void Banner::BannerAdLoadFailedEvent(const engine::AdError&) {
    StartRoutine(LoadBannerDelayedRoutine());
}

engine::Routine Banner::LoadBannerDelayedRoutine() {
    // Suspends this routine only; no loop is needed, since the result of the load comes back as an
    // event.
    co_await engine::WaitSeconds(RetrySeconds);
    LoadBanner();
}
