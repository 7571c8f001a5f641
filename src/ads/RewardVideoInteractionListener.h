#pragma once

#include "ads/AdCallbacks.h"
#include "platform/ads/AdListeners.h"
#include "platform/engine/Object.h"

class AdManager;

// Reports the showing of one rewarded video to the caller. The first of closed, video error
// and reward verified decides: `success(verified flag)` for a verification, `success(false)`
// for the other two; later events only log. Runs on the service's delivery thread and calls
// `success` there.
class RewardVideoInteractionListener : public ads::AdInteractionListener {
public:
    RewardVideoInteractionListener(AdManager* manager, AdCallback callback);

    void OnAdShow(const ads::AdInfo& ad) override;
    void OnAdClose(const ads::AdInfo& ad) override;
    void OnVideoComplete(const ads::AdInfo& ad) override;
    void OnVideoError(const ads::AdInfo& ad) override;
    void OnRewardVerify(const ads::AdInfo& ad, const ads::RewardVerification& verification) override;
    void OnSkippedVideo(const ads::AdInfo& ad) override;
    void OnAdClick(const ads::AdInfo& ad) override;

    // The manager that made it; a handle, as the manager may be gone when an event arrives.
    engine::Handle<AdManager> example;
    // The caller's callback; empty after its first use.
    AdCallback success;
};
