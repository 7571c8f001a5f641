#pragma once

#include "ads/AdCallbacks.h"
#include "platform/ads/AdListeners.h"
#include "platform/engine/Object.h"

class AdManager;

// Reports the load of one rewarded video to the caller: `result(true)` when it has loaded,
// `result(false)` when loading failed, whichever comes first. Runs on the service's delivery
// thread and calls `result` there.
class RewardVideoAdLoadListener : public ads::AdLoadListener {
public:
    RewardVideoAdLoadListener(AdManager* manager, AdCallback callback);

    void OnError(const ads::AdInfo& ad, std::int32_t code,
                 const std::optional<std::string>& message) override;
    void OnRewardVideoCached(const ads::AdInfo& ad) override;
    void OnRewardVideoAdLoad(const ads::AdInfo& ad) override;

    // The manager that made it; a handle, as the manager may be gone when an event arrives.
    engine::Handle<AdManager> example;
    // The caller's callback; empty after its first use.
    AdCallback result;
};
