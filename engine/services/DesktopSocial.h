#pragma once
// DesktopSocial: the desktop backend of SocialService. Init completes at the next Pump (the
// next frame): the service then reads as initialised and the completion callback runs.
// Activations are counted.

#include <functional>
#include <vector>

#include "engine/services/SocialService.h"

namespace engine {

class DesktopSocial final : public SocialService {
public:
    void Pump(double unscaledTime) override;
    int Activations() const { return _activations; }

protected:
    void DoInit(std::function<void()> onInitComplete) override;
    bool DoIsInitialized() const override { return _initialized; }
    void DoActivateApp() override { ++_activations; }

private:
    std::vector<std::function<void()>> _pending;
    bool _initializing = false;
    bool _initialized = false;
    int _activations = 0;
};

}  // namespace engine
