/*
 * Starts the ad service after the game reports that its own set-up is done, and connects the
 * placement components to it. Awake claims the shared instance, Start subscribes to the two
 * events, and the init event later runs Init. The handlers hold an engine::Ref instead of a plain
 * pointer, so an event that arrives after the controller is gone does nothing.
 */
#include "services/AdController.h"

#include <typeindex>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/AppPause.h"
#include "engine/services/Services.h"
#include "game/GameC.h"
#include "services/AdSettings.h"

BL_REGISTER_COMPONENT(AdController, t) {
    t.Base<engine::Behaviour>();
    t.Field("canInterstitial", &AdController::canInterstitial);
    t.Operation("Init", &AdController::Init);
    t.Operation("OnApplicationPause", &AdController::OnApplicationPause);
}

engine::Ref<AdController> AdController::_instance;

std::string AdController::AppKey() {
    return AdSettings::Load().appKey;
}

void AdController::Awake() {
    // A further controller leaves here, so its object is not kept across loads.
    if (_instance) return;
    _instance = this;
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
}

void AdController::Start() {
    const engine::Ref<AdController> self(this);
    GameC::OnInitComplite.Subscribe([self] {
        if (AdController* c = self.Get()) c->Init();
    });
    engine::AppPause::Changed().Subscribe([self](bool paused) {
        if (AdController* c = self.Get()) c->OnApplicationPause(paused);
    });
}

template <class T>
T* AdController::FindOrAdd() {
    if (T* found = GetComponent<T>()) return found;
    // The registry is asked only for the name in the warning; the component is added even if the
    // type is not found there.
    const engine::TypeInfo* type =
        engine::ComponentRegistry::Instance().Find(std::type_index(typeid(T)));
    engine::Log::Warning("AdController: object '" + GetObject().Name() + "' has no " +
                         (type ? type->name : std::string("ad component")) + "; adding one");
    return GetObject().AddComponent<T>();
}

void AdController::Init() {
    engine::AdService& ads = engine::Services::Ads();
    ads.SetClientSideCallbacks(true);
    ads.ValidateIntegration();
    // Comes before the placements because Banner::Init requests a banner straight away.
    ads.Init(AppKey());
    banner = FindOrAdd<::Banner>();
    rewardedVideo = FindOrAdd<::RewardedVideo>();
    interstitialVideo = FindOrAdd<::InterstitialVideo>();
    // RewardedVideo has no Init; finding or adding it is all that its accessor needs.
    banner->Init();
    interstitialVideo->Init();
}

void AdController::OnApplicationPause(bool paused) {
    engine::Services::Ads().OnApplicationPause(paused);
}
