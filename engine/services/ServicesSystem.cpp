/*
 * Owns the service backends for the life of the system, publishes them through Services and drives
 * them each frame. The constructor installs the backends and hooks platform events and the ad
 * overlay; the destructor undoes this. In between, OnInputEvent may collect events, and
 * OnInputDone applies the pause state, passes input to the ads and then pumps the ad and social
 * backends with the unscaled clock.
 */
#include "engine/services/ServicesSystem.h"

#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlatformEvents.h"
#include "engine/render/OverlayHook.h"
#include "engine/services/AppPause.h"
#include "engine/services/DesktopSocial.h"
#include "engine/services/GamepadHaptics.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"
#include "engine/services/TestAdNetwork.h"
#include "engine/services/TestAdOverlay.h"

namespace engine {
namespace {

ServiceBackends DesktopBackends(const ServicesConfig& config) {
    ServiceBackends b;
    b.ads = std::make_unique<TestAdNetwork>(config.adNetwork);
    b.analytics = std::make_unique<OfflineAnalytics>(config.dataDir);
    b.social = std::make_unique<DesktopSocial>();
    b.haptics = std::make_unique<GamepadHaptics>();
    return b;
}

// Uninstalls a backend only while it is still the installed one.
template <class S>
void Uninstall(S* (*installed)(), void (*install)(S*), const std::unique_ptr<S>& own) {
    // Something installed over this backend since then must stay in its slot.
    if (own && installed() == own.get()) install(nullptr);
}

}  // namespace

ServicesConfig ServicesConfig::Desktop(const std::string& adsMode, const std::string& dataDir,
                                       const std::string& adsConfigFile) {
    ServicesConfig config;
    config.dataDir = dataDir;
    if (!TestAdNetworkSettings::ParseMode(adsMode, config.adNetwork.mode))
        Log::Error("services: unknown ads mode '" + adsMode + "'; using the test network");
    // Without the file the game's own ad settings report it; the network keeps its defaults.
    if (!std::filesystem::exists(adsConfigFile)) return config;
    // An empty string means the file was applied. An error is logged and the config still
    // returned, so start-up goes on.
    if (std::string error = config.adNetwork.ApplyFile(adsConfigFile, "testNetwork");
        !error.empty())
        Log::Error("services: " + error + "; the test ad network keeps its default timings");
    return config;
}

ServicesSystem::ServicesSystem(World& world, const ServicesConfig& config)
    : ServicesSystem(world, DesktopBackends(config)) {}

ServicesSystem::ServicesSystem(World& world, ServiceBackends backends)
    : _world(world), _backends(std::move(backends)) {
    // A null backend leaves its slot untouched, so a service installed earlier by other code stays
    // in place.
    if (_backends.ads) Services::InstallAds(_backends.ads.get());
    if (_backends.analytics) Services::InstallAnalytics(_backends.analytics.get());
    if (_backends.social) Services::InstallSocial(_backends.social.get());
    if (_backends.haptics) Services::InstallHaptics(_backends.haptics.get());
    // The listener only notes the latest state: 1 for paused, 0 for resumed. Minimising and
    // restoring within one frame leaves 0, and AppPause sees no pause.
    _platformListener = PlatformEvents::AddListener([this](const void* raw) {
        const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
        if (e.type == SDL_APP_WILLENTERBACKGROUND) _pendingPause = 1;
        if (e.type == SDL_APP_DIDENTERFOREGROUND) _pendingPause = 0;
        // SDL_Event is a union: e.window may be read only once the type says so.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            _pendingPause = 1;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED)
            _pendingPause = 0;
    });
    if (TestAdNetwork* network = AdNetwork())
        _overlayPass = OverlayHook::Add(
            [network](const OverlayFrame& frame) { TestAdOverlay::Draw(*network, frame); },
            TestAdOverlay::kOrder);
}

ServicesSystem::~ServicesSystem() {
    // The listener captures this and the overlay pass a raw network pointer, so both go before the
    // backends are destroyed with the members.
    PlatformEvents::RemoveListener(_platformListener);
    if (_overlayPass) {
        OverlayHook::Remove(_overlayPass);
        TestAdOverlay::Shutdown();
    }
    Uninstall(&Services::InstalledAds, &Services::InstallAds, _backends.ads);
    Uninstall(&Services::InstalledAnalytics, &Services::InstallAnalytics, _backends.analytics);
    Uninstall(&Services::InstalledSocial, &Services::InstallSocial, _backends.social);
    Uninstall(&Services::InstalledHaptics, &Services::InstallHaptics, _backends.haptics);
}

void ServicesSystem::OnInputEvent(const InputEvent& event) {
    // With an InputSystem in the world, PassInputToAds builds the events from its state; queuing
    // raw ones too would deliver a tap twice.
    if (_backends.ads && !_world.GetSystem<InputSystem>()) _events.push_back(event);
}

void ServicesSystem::PassInputToAds() {
    if (const InputSystem* input = _world.GetSystem<InputSystem>()) {
        const Touch& pointer = input->Finger(0);
        auto make = [&](InputEvent::Type type) {
            InputEvent e;
            e.type = type;
            e.x = pointer.position.x;
            e.y = pointer.position.y;
            return e;
        };
        // Down goes before up, so a tap that begins and ends in one frame still arrives in order.
        if (pointer.down) _events.push_back(make(InputEvent::Type::PointerDown));
        if (pointer.up) _events.push_back(make(InputEvent::Type::PointerUp));
        if (input->KeyDown("escape")) {
            InputEvent e;
            e.type = InputEvent::Type::KeyDown;
            e.key = "escape";
            _events.push_back(e);
        }
    }
    for (const InputEvent& e : _events) _backends.ads->HandleInput(e);
    _events.clear();
}

void ServicesSystem::OnInputDone() {
    if (_pendingPause >= 0) AppPause::Set(_pendingPause == 1);
    // -1 means no change is waiting, so quiet frames leave AppPause alone.
    _pendingPause = -1;
    if (_backends.ads) PassInputToAds();
    const double now = _world.GetTime().UnscaledTime();
    if (_backends.ads) _backends.ads->Pump(now);
    if (_backends.social) _backends.social->Pump(now);
}

// Null for a missing backend or one of another type, such as RecordingAds; the constructor then
// adds no overlay.
TestAdNetwork* ServicesSystem::AdNetwork() const {
    return dynamic_cast<TestAdNetwork*>(_backends.ads.get());
}

}  // namespace engine
