#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/AdRequest.h"

namespace ads {

// The outcome of loading a rewarded video. Events arrive on the service's delivery thread,
// which may not be the main thread.
class AdLoadListener {
public:
    virtual ~AdLoadListener() = default;
    // Loading failed; `message` is empty when the service has none to give.
    virtual void OnError(const AdInfo& ad, std::int32_t code, const std::optional<std::string>& message) = 0;
    // The video's material is stored on the device (after OnRewardVideoAdLoad).
    virtual void OnRewardVideoCached(const AdInfo& ad) = 0;
    // The video is ready to show.
    virtual void OnRewardVideoAdLoad(const AdInfo& ad) = 0;
};

// The service's verdict on a watched video.
struct RewardVerification {
    bool verified = false;
    std::int32_t rewardAmount = 0;
    std::string rewardName;
    std::int32_t code = 0;
    std::string message;
};

// What happens while a rewarded video is shown. Same threading as AdLoadListener.
class AdInteractionListener {
public:
    virtual ~AdInteractionListener() = default;
    virtual void OnAdShow(const AdInfo& ad) = 0;
    virtual void OnAdClose(const AdInfo& ad) = 0;
    virtual void OnVideoComplete(const AdInfo& ad) = 0;
    virtual void OnVideoError(const AdInfo& ad) = 0;
    virtual void OnRewardVerify(const AdInfo& ad, const RewardVerification& verification) = 0;
    virtual void OnSkippedVideo(const AdInfo& ad) = 0;
    virtual void OnAdClick(const AdInfo& ad) = 0;
};

}  // namespace ads
