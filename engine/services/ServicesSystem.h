#pragma once
// ServicesSystem: owns the backends of the outside services of a world, installs them in the
// Services locator for as long as it lives, and runs them in the frame:
//   OnInputDone   the primary pointer and the Escape key of the frame go to the ad backend (the
//                 test card's buttons): read from the world's InputSystem when it has one (live
//                 and replayed input alike), else from the events given to OnInputEvent; then the
//                 backends are pumped with the world's unscaled clock: load timers advance and
//                 queued events and callbacks run, on the main thread, before the frame's physics
//                 and updates. Unscaled, so an ad shown at time scale 0 still closes.
//   app pause     the window's minimise/restore and background/foreground events set AppPause
//                 (after the frame's input);
//   drawing       with the test ad network, an overlay pass (TestAdOverlay) draws its banner and
//                 card after the scene and the interface.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/InputEvent.h"

#include "engine/core/WorldSystem.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/HapticsService.h"
#include "engine/services/SocialService.h"
#include "engine/services/TestAdNetworkSettings.h"

namespace engine {

class World;
class TestAdNetwork;

struct ServicesConfig {
    std::string dataDir;              // where the analytics queue is kept
    TestAdNetworkSettings adNetwork;  // mode ("--ads") and timings of the test ad network

    // The executable's configuration: `adsMode` "test" or "off" (anything else is logged and
    // read as "test"), the test network's timings from the "testNetwork" object of
    // `adsConfigFile` when it has one (errors are logged and leave the defaults).
    static ServicesConfig Desktop(const std::string& adsMode, const std::string& dataDir,
                                  const std::string& adsConfigFile);
};

struct ServiceBackends {
    std::unique_ptr<AdService> ads;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<HapticsService> haptics;
};

class ServicesSystem final : public WorldSystem {
public:
    // The desktop backends: the test ad network, the offline analytics queue, the desktop social
    // service and gamepad haptics.
    ServicesSystem(World& world, const ServicesConfig& config);
    // Any backends (a null one stays uninstalled).
    ServicesSystem(World& world, ServiceBackends backends);
    ~ServicesSystem() override;
    ServicesSystem(const ServicesSystem&) = delete;
    ServicesSystem& operator=(const ServicesSystem&) = delete;

    const char* SystemName() const override { return "services"; }
    void OnInputEvent(const InputEvent& event) override;
    void OnInputDone() override;

    // The test ad network when that is the ad backend, else nullptr.
    TestAdNetwork* AdNetwork() const;
    const ServiceBackends& Backends() const { return _backends; }

private:
    void PassInputToAds();

    World& _world;
    ServiceBackends _backends;
    std::vector<InputEvent> _events;  // of this frame, for a world without an InputSystem
    int _overlayPass = 0;
    int _platformListener = 0;
    int _pendingPause = -1;  // -1: no change this frame, else the new paused state
};

}  // namespace engine
