#pragma once
// SocialService: the social SDK: initialisation with a completion callback, and the report that
// the app was activated. Calls are written to the trace as `social` {"call"}.
//
// The completion callback runs on the main thread at a later frame (never inside Init); it may
// call the service again.

#include <functional>

namespace engine {

class SocialService {
public:
    virtual ~SocialService() = default;

    void Init(std::function<void()> onInitComplete);
    bool IsInitialized() const { return DoIsInitialized(); }
    void ActivateApp();

    // Engine side, called by ServicesSystem once per frame: delivers pending callbacks.
    virtual void Pump(double unscaledTime) {}

protected:
    virtual void DoInit(std::function<void()> onInitComplete) {}
    virtual bool DoIsInitialized() const { return false; }
    virtual void DoActivateApp() {}
};

}  // namespace engine
