#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdListeners.h"
#include "platform/ads/AdRequest.h"

namespace ads {

class AdService;
namespace detail {
struct AdSlot;
}

// One rewarded video of the service, made by AdService::CreateRewardVideoAd for one request.
// Its owner loads it, shows it and disposes of it (destroying it disposes of it too). Events
// reach the listeners set at the moment each event is delivered. The service must outlive it.
class RewardVideoAd {
public:
    ~RewardVideoAd();
    RewardVideoAd(const RewardVideoAd&) = delete;
    RewardVideoAd& operator=(const RewardVideoAd&) = delete;

    const AdInfo& Info() const { return info; }
    // The ad's kind as the service names it (printed in log lines).
    const std::string& Kind() const { return info.kind; }

    // Setting a listener replaces the earlier one. Throws AdError once the ad is disposed of.
    void SetLoadListener(std::shared_ptr<AdLoadListener> listener);
    void SetInteractionListener(std::shared_ptr<AdInteractionListener> listener);
    // Starts loading; the outcome arrives through the load listener. An ad loads once: later
    // calls change nothing. Throws AdError once the ad is disposed of.
    void Load();
    // Shows the video; what follows arrives through the interaction listener. An ad that has
    // not loaded, failed to load or was shown already reports a video error. Throws AdError
    // once the ad is disposed of.
    void Show();
    // Drops the ad and every event still due for it. Safe to repeat. An event that the
    // background thread is delivering at that very moment still arrives.
    void Dispose();
    bool IsDisposed() const;

private:
    friend class AdService;
    RewardVideoAd(AdService& service, std::shared_ptr<detail::AdSlot> slot, AdInfo info);

    AdService& service;
    std::shared_ptr<detail::AdSlot> slot;
    AdInfo info;
};

}  // namespace ads
